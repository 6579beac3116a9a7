#include <gtest/gtest.h>

#include "staging/FinishCamMove.h"
#include "support/gameplay_fixture.h"

namespace fw::test {
namespace {

class LevelSetup : public GameplayFixture {};

TEST_F(LevelSetup, OnlyTheChosenLevelAndTractorAreLive) {
    for (int level = 1; level <= 10; ++level) {
        const int vehicle = level % 4;
        SCOPED_TRACE("level " + std::to_string(level));
        openLevel(level, vehicle);
        GameObject* chosen = controller().tractorOf(vehicle);
        const Vec3 placed = chosen->position();
        step();
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(live("Levels/Level" + std::to_string(k)), k == level) << k;
        // In level 1 the controller's start hides the chosen tractor before the chooser's start
        // shows it again; the opening hides it later, when the ride begins. Level 8 is driven in
        // the harvester: the director hides all four.
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(controller().tractorOf(v)->activeSelf(), v == vehicle && level != 8) << v;
        if (level == 1) {
            EXPECT_TRUE(live("BikeLevel1"));
            EXPECT_EQ(chosen->position(), placed);
            continue;
        }
        if (level == 8) {
            EXPECT_TRUE(live("Harvester"));
            continue;
        }
        GameObject& start = object("StartPoints/Start" + std::to_string(level));
        EXPECT_NEAR(glm::distance(chosen->position(), start.position()), 0.f, 1e-3f);
        EXPECT_NEAR(std::abs(glm::dot(chosen->rotation(), start.rotation())), 1.f, 1e-4f);
    }
}

TEST_F(LevelSetup, FinishCameraOrbitsItsTargetOnceIn9Seconds) {
    openLevel(2, 0);
    step();
    auto& cam = component<FinishCamMove>("FinishCam");
    ASSERT_TRUE(cam.RotateCamera && cam.Player);
    GameObject& camera = *cam.RotateCamera;
    const Vec3 centre = cam.Player->position();
    cam.CheckForRotate = false;
    const Vec3 start = camera.position();
    runFor(3);
    EXPECT_EQ(camera.position(), start);  // without the flag it stays still
    cam.CheckForRotate = true;
    runFor(4.5);
    const Vec3 half = camera.position();
    EXPECT_NEAR(half.x, 2 * centre.x - start.x, 1e-2f);  // half a turn: opposite side
    EXPECT_NEAR(half.z, 2 * centre.z - start.z, 1e-2f);
    EXPECT_NEAR(half.y, start.y, 1e-4f);
    runFor(4.5);
    EXPECT_NEAR(glm::distance(camera.position(), start), 0.f, 1e-2f);
}

}  // namespace
}  // namespace fw::test
