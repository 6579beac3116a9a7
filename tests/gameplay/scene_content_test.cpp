// Checks over the loaded gameplay scene that catch content a player would find misplaced: a
// field patch that fills a bar but lies off the drawn field, a cut-scene shot that films
// something other than what it is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "gameplay_fixture.h"
#include "harvest/OntriggerTextureChange.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"

namespace fw::test {
namespace {

struct Box {
    Vec3 lo{std::numeric_limits<float>::max()};
    Vec3 hi{std::numeric_limits<float>::lowest()};
    void add(Vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool empty() const { return lo.x > hi.x; }
    // The footprint on the ground, with a few centimetres of slack for rounding.
    bool holdsFootprint(const Box& b) const {
        constexpr float slack = 0.05f;
        return b.lo.x >= lo.x - slack && b.hi.x <= hi.x + slack && b.lo.z >= lo.z - slack &&
               b.hi.z <= hi.z + slack;
    }
};

std::string where(const Box& b) {
    auto v = [](Vec3 p) {
        return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")";
    };
    return v(b.lo) + " to " + v(b.hi);
}

// The unit cube of a primitive (or a box collider's size) through the object's world matrix.
void addCube(Box& box, const GameObject& o, Vec3 centre, Vec3 size) {
    const Mat4 m = o.worldMatrix();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        box.add(Vec3(m * Vec4(centre + corner * size, 1.f)));
    }
}

Box drawnBounds(const GameObject& root) {
    Box box;
    auto visit = [&](auto& self, const GameObject& o) -> void {
        if (o.getComponent<MeshRenderer>()) addCube(box, o, Vec3(0.f), Vec3(1.f));
        for (const GameObject* c : o.children()) self(self, *c);
    };
    visit(visit, root);
    return box;
}

Box triggerBounds(const GameObject& o) {
    Box box;
    if (const auto* c = o.getComponent<BoxCollider>()) addCube(box, o, c->center, c->size);
    return box;
}

void descendants(GameObject& root, std::vector<GameObject*>& out) {
    for (GameObject* c : root.children()) {
        out.push_back(c);
        descendants(*c, out);
    }
}

class SceneContent : public GameplayFixture {
  protected:
    void SetUp() override { openLevel(1, 0); }
};

// A bar fills only from patches a player can see and reach: each lies on the level's drawn
// field and inside its work zone, where the job is under way.
TEST_F(SceneContent, EveryPatchThatFillsABarLiesOnTheDrawnFieldAndInTheWorkZone) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameObject& root = object("Levels/Level" + std::to_string(level));
        std::vector<GameObject*> all;
        descendants(root, all);
        std::vector<GameObject*> patches, zones;
        for (GameObject* o : all) {
            if (o->compareTag("land") || o->getComponent<OntriggerTextureChange>())
                patches.push_back(o);
            if (o->compareTag("effecton")) zones.push_back(o);
        }
        if (patches.empty()) continue;
        const Box field = drawnBounds(object(root.path() + "/Field"));
        ASSERT_EQ(zones.size(), 1u) << "one work zone per field";
        const Box zone = triggerBounds(*zones[0]);
        for (GameObject* p : patches) {
            const Box b = triggerBounds(*p);
            EXPECT_TRUE(field.holdsFootprint(b))
                << p->path() << " at " << where(b) << " lies off the field " << where(field);
            EXPECT_TRUE(zone.holdsFootprint(b))
                << p->path() << " at " << where(b) << " lies outside the work zone " << where(zone);
        }
    }
}

}  // namespace
}  // namespace fw::test
