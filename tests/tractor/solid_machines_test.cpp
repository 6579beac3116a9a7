#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "tractor_fixture.h"

namespace fw::test {
namespace {

// The tractor driven flat out at level 9's parked harvester: it stops against it and never
// ends up inside anything the player sees of the machine.
class SolidHarvester : public TractorFixture {
  protected:
    static constexpr const char* kHarvester = "HarvesyBody";

    // The harvester's drawn parts, each a unit box or cylinder scaled by its object.
    std::vector<const GameObject*> parts() const {
        std::vector<const GameObject*> out;
        for (const char* p : {"Body", "Cabin", "Tank", "front/Cutter", "front/WheelRoundsycle/Drum",
                              "front/WheelRoundsycle/Bat0", "front/WheelRoundsycle/Bat1"})
            out.push_back(&object(std::string(kHarvester) + "/" + p));
        return out;
    }
    // The drawn part that a point of the tractor's box lies in, if any.
    std::string partHolding(const Vec3& world) const {
        for (const GameObject* part : parts()) {
            const Vec3 l = Vec3(part->worldInverse() * Vec4(world, 1));
            if (std::abs(l.x) < 0.5f && std::abs(l.y) < 0.5f && std::abs(l.z) < 0.5f)
                return part->path();
        }
        return "";
    }
    // Samples the tractor's collider box on a 5 x 5 x 5 grid.
    std::string tractorInside() const {
        const auto& box = component<BoxCollider>(tractor().path());
        const Mat4 m = tractor().worldMatrix();
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                for (int k = 0; k < 5; ++k) {
                    const Vec3 u = Vec3(float(i), float(j), float(k)) / 4.f - 0.5f;
                    const Vec3 p = Vec3(m * Vec4(box.center + u * box.size, 1));
                    if (std::string part = partHolding(p); !part.empty()) return part;
                }
        return "";
    }
};

TEST_F(SolidHarvester, TheTractorDrivenAtItFromAnySideStaysOutside) {
    openLevel(9, 0);
    runFor(1);
    const Vec3 h = object(kHarvester).position();
    struct Approach {
        const char* name;
        Vec3 from;  // start, relative to the harvester
        float yaw;  // heading in degrees (0 drives towards +z)
    };
    // The harvester faces +z: its cutter and reel stand out ahead and to both sides.
    const Approach approaches[] = {{"head-on at the cutter", {0, 0, 16}, 180},
                                   {"at the cutter's right end", {2.3f, 0, 16}, 180},
                                   {"at the cutter's left end", {-2.3f, 0, 16}, 180},
                                   {"from the right, under the cutter", {12, 0, 3.8f}, -90},
                                   {"from the left, past the pipe", {-12, 0, 0}, 90},
                                   {"from behind", {0, 0, -16}, 0}};
    for (const Approach& a : approaches) {
        SCOPED_TRACE(a.name);
        tractor().setRotation(quatFromEulerDegrees({0, a.yaw, 0}));
        moveTo(h + a.from);
        body().setVelocity(Vec3(0));
        engine.input().setAxis("throttle", 1);
        std::string inside;
        for (int f = 0; f < framesFor(6) && inside.empty(); ++f) {
            step();
            inside = tractorInside();
        }
        engine.input().setAxis("throttle", 0);
        EXPECT_EQ(inside, "");
        // It got there: stopped against the machine, not short of it.
        EXPECT_LT(glm::length(Vec3(tractor().position() - h) * Vec3(1, 0, 1)), 9.f);
    }
}

// Level 7's lane runs between standing wheat: the driving view looks down onto the crop, not
// across a wall of it, and the harvester's cab stands above it.
TEST_F(SolidHarvester, Level7sCropStandsLowUnderTheChaseViewAndTheHarvestersCab) {
    openLevel(7, 0);
    runFor(11);  // past the opening: the tractor's chase view is the level's own
    const float eye = object("VehicleCamera").position().y;
    const GameObject& cab = object("Harvester/Cabin");
    const float cabBottom = cab.position().y - cab.localScale().y / 2;
    const auto& plants = object("Levels/Level7/StandingWheat").children();
    ASSERT_EQ(plants.size(), 36u);
    for (const GameObject* plant : plants) {
        const float top = plant->position().y + plant->localScale().y / 2;  // a unit cylinder
        EXPECT_LE(top, eye / 2) << plant->path();
        EXPECT_LT(top, cabBottom) << plant->path();
    }
}

// The fence along the south of the farm is solid: the tractor driven at it from either side
// stops against it, short of where its rails stand.
TEST_F(SolidHarvester, TheTractorStopsAtTheFenceFromEitherSide) {
    openLevel(9, 0);  // driving from the first second
    runFor(1);
    const Vec3 post = object("Countryside/FenceSouth/Fence50").position();
    for (const float side : {1.f, -1.f}) {
        SCOPED_TRACE(side > 0 ? "from the farm" : "from the fields beyond");
        tractor().setRotation(quatFromEulerDegrees({0, side > 0 ? 180.f : 0.f, 0}));
        moveTo(post + Vec3(0, 0.2f, side * 10));
        body().setVelocity(Vec3(0));
        engine.input().setAxis("throttle", 1);
        runFor(6);
        engine.input().setAxis("throttle", 0);
        // Its body's nose or tail (1.9 m from its middle) against the rails, not past them.
        const float away = (tractor().position().z - post.z) * side;
        EXPECT_GT(away, 1.5f);
        EXPECT_LT(away, 3.f);
    }
}

}  // namespace
}  // namespace fw::test
