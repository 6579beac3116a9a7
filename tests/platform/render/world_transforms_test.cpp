/*
 * Compares the placement worked out for drawing with the matrix the scene object itself reports,
 * after changes at different levels of a three-deep parent chain. The fixture builds the chain,
 * and the tests alternate between moving objects and looking at them, because a result kept from
 * an earlier look must not outlive a change above it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/scene.h"
#include "platform/render/world_transforms.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

// A tractor with a plough on a hitch: three levels of parents, as the scenes have them.
class WorldTransformsTest : public SceneFixture {
  protected:
    // Members are initialised in declaration order, so each parent exists before its child is
    // created. The plough starts at (10, 0.5, -7.5) in the world.
    WorldTransformsTest()
        : tractor(newScene().createObject("Tractor")),
          hitch(scene().createObject("Hitch", &tractor)),
          plough(scene().createObject("Plough", &hitch)) {
        tractor.setLocalPosition({10, 0, -4});
        hitch.setLocalPosition({0, 0.5f, -2});
        plough.setLocalPosition({0, 0, -1.5f});
    }

    Placement look(const GameObject& o) { return placementOf(o); }

    GameObject &tractor, &hitch, &plough;
};

TEST_F(WorldTransformsTest, EveryChangeUpTheParentsReachesTheMatrix) {
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"its own place",
         [&] {
             plough.setLocalPosition({1, 0, -1.5f});
         }},
        {"its own turn", [&] { plough.setLocalRotation(glm::angleAxis(0.3f, Vec3(0, 1, 0))); }},
        {"the parent's scale",
         [&] {
             hitch.setLocalScale({2, 1, 1});
         }},
        {"the tractor driving on",
         [&] {
             tractor.setWorldPoseQuietly({12, 0, 3}, Quat(1, 0, 0, 0));
         }},
    };
    // This first look gives later ones an earlier result to go stale. The changes below then pile
    // up on the same objects, so the order of the cases matters.
    look(plough);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const Placement e = look(plough);
        EXPECT_EQ(e.world, plough.worldMatrix());
        EXPECT_EQ(e.normal, glm::mat3(glm::transpose(glm::inverse(plough.worldMatrix()))));
    }
}

// The fault a kept pose invites: the tractor drives on over frames in which only it was drawn.
TEST_F(WorldTransformsTest, AChildNotLookedAtWhileItsParentMovedIsNotLeftBehind) {
    look(plough);
    // With hitch and plough offsets unchanged, the plough belongs at z = 8 - 2 - 1.5 = 4.5 and y =
    // 0.5.
    tractor.setLocalPosition({30, 0, 8});
    look(tractor);
    look(tractor);
    EXPECT_EQ(look(plough).world, plough.worldMatrix());
    EXPECT_NEAR(glm::distance(Vec3(look(plough).world[3]), Vec3(30, 0.5f, 4.5f)), 0.f, 1e-5f);
}

TEST_F(WorldTransformsTest, AMirroringScaleAnywhereUpTheParentsTurnsTheMeshInsideOut) {
    EXPECT_FALSE(look(plough).mirrored);
    // One negative axis makes the determinant negative; the second, on the tractor, multiplies it
    // back to positive.
    hitch.setLocalScale({-1, 1, 1});
    EXPECT_TRUE(look(plough).mirrored);
    tractor.setLocalScale({1, 1, -1});
    EXPECT_FALSE(look(plough).mirrored);  // two mirrorings make a plain turn
}

}  // namespace
}  // namespace fw::test
