// The countryside stays out of the way: nothing of it stands within a level's route, as the
// routes file lays the routes out, and the hills rise only beyond every route.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/autoplay_route.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "platform/render/scenery_meshes.h"
#include "support/gameplay_fixture.h"

namespace fw::test {
namespace {

// How far either side of a way a player may stray, and past a worked field's edge a turn takes.
constexpr float kWayMargin = 6, kTurnMargin = 12;

struct Rect {
    Vec2 lo, hi;
    Rect grown(float by) const { return {lo - Vec2(by), hi + Vec2(by)}; }
    bool overlaps(const Rect& o) const {
        return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y;
    }
};

// The footprint of an object's unit cube, scaled and turned into place.
Rect footprint(const GameObject& o) {
    Rect r{Vec2(1e9f), Vec2(-1e9f)};
    const Mat4 m = o.worldMatrix();
    for (int k = 0; k < 8; ++k) {
        const Vec3 p(m * Vec4(k & 1 ? 0.5f : -0.5f, 0, k & 2 ? 0.5f : -0.5f, 1));
        r.lo = glm::min(r.lo, Vec2(p.x, p.z));
        r.hi = glm::max(r.hi, Vec2(p.x, p.z));
    }
    return r;
}

Rect around(const std::vector<const GameObject*>& parts) {
    Rect r{Vec2(1e9f), Vec2(-1e9f)};
    for (const GameObject* p : parts) {
        const Rect f = footprint(*p);
        r = {glm::min(r.lo, f.lo), glm::max(r.hi, f.hi)};
    }
    return r;
}

// The drawn parts in and below o, live or not yet shown.
void drawnParts(const GameObject& o, std::vector<const GameObject*>& out) {
    if (o.getComponent<MeshRenderer>() || o.getComponent<SpriteRenderer>()) out.push_back(&o);
    for (const GameObject* c : o.children()) drawnParts(*c, out);
}

// Distance from p to the segment ab, on the ground.
float distanceToWay(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t =
        glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

// A level's route on the ground: its ways, one point after another from the level's start,
// and the fields it works over.
struct Corridor {
    std::vector<Vec2> way;
    std::vector<Rect> fields;

    bool touches(const Rect& r) const {
        for (const Rect& f : fields)
            if (f.grown(kTurnMargin).overlaps(r)) return true;
        const Vec2 centre = (r.lo + r.hi) * 0.5f, half = (r.hi - r.lo) * 0.5f;
        const float reach = glm::length(half) + kWayMargin;
        for (size_t i = 0; i + 1 < way.size(); ++i)
            if (distanceToWay(centre, way[i], way[i + 1]) < reach) return true;
        return false;
    }
};

class Scenery : public GameplayFixture {
  protected:
    const GameObject& object(std::string path) const {
        const std::string tractor = "{tractor}";
        if (auto at = path.find(tractor); at != std::string::npos)
            path.replace(at, tractor.size(), "Tractors/Tractor1");
        const GameObject* o = scene().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    Vec2 centre(const std::string& path) const {
        std::vector<const GameObject*> parts;
        drawnParts(object(path), parts);
        if (parts.empty()) parts.push_back(&object(path));
        const Rect r = around(parts);
        return (r.lo + r.hi) * 0.5f;
    }
    void addTarget(const app::Target& t, Corridor& c) const {
        const Vec2 shift(t.offset.x, t.offset.z);
        if (t.follow) {
            for (const GameObject* arrow : object(t.paths[0]).children()) {
                std::vector<const GameObject*> parts;
                drawnParts(*arrow, parts);
                if (parts.empty()) continue;
                const Rect r = around(parts);
                c.way.push_back((r.lo + r.hi) * 0.5f + shift);
            }
            return;
        }
        Vec2 p(0.f);
        for (const std::string& path : t.paths) p += centre(path);
        c.way.push_back(p / float(t.paths.size()) + shift);
    }
    Corridor corridorOf(int level, const std::vector<app::Leg>& legs) const {
        Corridor c;
        const Vec3 start = object("StartPoints/Start" + std::to_string(level)).position();
        c.way.emplace_back(start.x, start.z);
        for (const app::Leg& leg : legs) {
            if (leg.kind == app::Leg::Kind::Go)
                for (const app::Target& t : leg.points) addTarget(t, c);
            if (leg.kind == app::Leg::Kind::Work) {
                std::vector<const GameObject*> parts;
                drawnParts(object(leg.path), parts);
                c.fields.push_back(around(parts));
            }
        }
        return c;
    }
    app::Routes routes() const {
        app::Routes r;
        std::string error;
        EXPECT_TRUE(app::loadRoutes(
            std::filesystem::path(FW_GAME_ASSETS) / "scenes" / "autoplay_routes.json", r, error))
            << error;
        return r;
    }
};

// Everything under Countryside that is drawn or can be bumped into.
std::vector<const GameObject*> standing(const GameObject& countryside) {
    std::vector<const GameObject*> all, out;
    drawnParts(countryside, all);
    std::vector<const GameObject*> stack{&countryside};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (o->getComponent<Collider>()) out.push_back(o);
        for (const GameObject* c : o->children()) stack.push_back(c);
    }
    out.insert(out.end(), all.begin(), all.end());
    return out;
}

// The countryside, and the farm's rows of trees whose crowns are solid.
TEST_F(Scenery, NothingOfTheCountrysideStandsWithinALevelsRoute) {
    for (const auto& [level, legs] : routes()) {
        SCOPED_TRACE("level " + std::to_string(level));
        openLevel(level, 0);
        const Corridor route = corridorOf(level, legs);
        ASSERT_GE(route.way.size() + route.fields.size(), 2u);
        for (const char* root : {"Countryside", "Farm/TreesNorth", "Farm/TreesSouth"}) {
            const auto things = standing(object(root));
            ASSERT_FALSE(things.empty()) << root;
            std::ostringstream in;
            for (const GameObject* o : things)
                if (route.touches(footprint(*o))) in << o->path() << "\n";
            EXPECT_EQ(in.str(), "") << "in the way of the route";
        }
    }
}

// The countryside is scenery: nothing of it is tagged, and nothing of it is a trigger.
TEST_F(Scenery, CarriesNoTagsAndNoTriggers) {
    openLevel(1, 0);
    for (const GameObject* o : standing(object("Countryside"))) {
        SCOPED_TRACE(o->path());
        EXPECT_EQ(o->tag(), GameObject::kUntagged);
        if (const Collider* c = o->getComponent<Collider>()) {
            EXPECT_FALSE(c->isTrigger);
        }
    }
}

// The hills' hole takes in every route of every level: they rise only beyond the play.
TEST_F(Scenery, TheHillsRiseOnlyBeyondEveryRoute) {
    for (const auto& [level, legs] : routes()) {
        SCOPED_TRACE("level " + std::to_string(level));
        openLevel(level, 0);
        const Rect all = footprint(object("Hills"));
        const Vec2 half = (all.hi - all.lo) * (kHillsHole * 0.5f), mid = (all.lo + all.hi) * 0.5f;
        const Rect flat{mid - half, mid + half};
        const Corridor route = corridorOf(level, legs);
        for (const Vec2& p : route.way) {
            EXPECT_TRUE(flat.grown(-kWayMargin).overlaps({p, p})) << p.x << ", " << p.y;
        }
        for (const Rect& f : route.fields)
            EXPECT_TRUE(flat.grown(-kTurnMargin).overlaps(f.grown(0)));
    }
}

}  // namespace
}  // namespace fw::test
