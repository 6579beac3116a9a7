#include <gtest/gtest.h>

#include "tractor_fixture.h"

namespace fw::test {
namespace {

class TractorSetUp : public TractorFixture {};

struct Chase {
    int level;
    float distance;
    float height;
};

TEST_F(TractorSetUp, EachLevelGetsItsOwnChaseView) {
    // Levels 4, 5 and 7 use height 2, level 6 2.2; the openings of 4 to 7 set theirs earlier.
    // Levels 1 and 2 keep the finish controller's start view until their openings end.
    for (const Chase c :
         {Chase{1, 10, 3}, Chase{2, 10, 3}, Chase{3, 11, 2}, Chase{4, 10, 2}, Chase{5, 10, 2},
          Chase{6, 10, 2.2f}, Chase{7, 10, 2}, Chase{9, 14, 2.5f}, Chase{10, 14, 2.5f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        openLevel(c.level, 1);
        step();
        EXPECT_FLOAT_EQ(camera().ChaseCameraDistance, c.distance);
        EXPECT_FLOAT_EQ(camera().ChaseCameraHeight, c.height);
    }
}

TEST_F(TractorSetUp, WhatEachLevelShowsOrHides) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Spreads the levels over the four tractors: level 1 takes vehicle 1, level 4 vehicle 0
        // and level 10 vehicle 2, which is Tractor3 in the scene.
        const int vehicle = level % 4;
        openLevel(level, vehicle);
        step();
        const std::string t = "Tractors/Tractor" + std::to_string(vehicle + 1);
        EXPECT_EQ(object("Levels/Level1/enterance").activeSelf(), level == 1 || level == 8);
        EXPECT_EQ(object(t + "/Plowingaim").activeSelf(), level == 2);
        EXPECT_EQ(object(t + "/SeedingMachine").activeSelf(), level == 3);
        EXPECT_EQ(object(t + "/dummyplayer").activeSelf(), level != 1);
        EXPECT_EQ(object("Levels/Level8/wheatborry").activeSelf(), level != 9 && level != 10);
        // The trolleys of all four tractors are checked, not just that of the chosen one.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(object("Tractors/Tractor" + std::to_string(k + 1) + "/trolly").activeSelf(),
                      level == 9 || level == 10)
                << k;
        // Nothing of the job shows before the tractor gets to work.
        EXPECT_FALSE(live(t + "/JobHud/parentfillbar"));
        EXPECT_FLOAT_EQ(fill(), 0.f);
    }
}

// The test above pairs each level with a single tractor; here levels 1 and 3 are opened with all
// four.
TEST_F(TractorSetUp, Level1HidesTheDriverAndLevel3ShowsTheSeederWhicheverTractor) {
    for (int vehicle = 0; vehicle < 4; ++vehicle) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        const std::string t = "Tractors/Tractor" + std::to_string(vehicle + 1);
        openLevel(1, vehicle);
        step();
        EXPECT_FALSE(object(t + "/dummyplayer").activeSelf());
        openLevel(3, vehicle);
        step();
        EXPECT_TRUE(live(t + "/SeedingMachine"));
        // Level 3 has no opening: the tractor's set-up puts the vehicle rig back.
        EXPECT_TRUE(live("VehicleCamera"));
        EXPECT_TRUE(live("VehicleControls"));
        EXPECT_TRUE(live("VehicleCanvas"));
        EXPECT_TRUE(sound("Music/Music4").isPlaying());
    }
}

TEST_F(TractorSetUp, Level8LeavesEverythingAsItWas) {
    openLevel(8, 0);
    step();
    EXPECT_TRUE(object("Levels/Level1/enterance").activeSelf());
    EXPECT_TRUE(object("Levels/Level8/wheatborry").activeSelf());
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(object("Tractors/Tractor" + std::to_string(k + 1) + "/trolly").activeSelf());
}

TEST_F(TractorSetUp, AFullBarOutsideLevel2IsNotAPloughedField) {
    openLevel(5, 0);
    step();
    // The bar is filled by hand. Seven seconds outlast the six that level 2 takes from a full bar
    // to its panel, and the bar must stay at 1 instead of being reset.
    script().Fillbar->setFillAmount(1);
    runFor(7);
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    EXPECT_FLOAT_EQ(fill(), 1.f);
}

TEST_F(TractorSetUp, EveryCallOfTheSceneOperationsStartsOneMoreRun) {
    openLevel(3, 0);
    step();
    auto& cs = *CutSceneController::Instance.get();
    script().playl4();
    step(30);
    script().playl4();  // half a second later: two runs overlap
    EXPECT_TRUE(cs.MidScenes[1]->activeSelf());
    // The first run switches the cut scene off after its 5 s, whatever the second one does.
    step(300 - 30);
    // 300 frames, or 5 s, after the first call, while the second run is only 270 frames old.
    EXPECT_FALSE(cs.MidScenes[1]->activeSelf());
    step(90);
    // Now 390 frames after the first call and 360 after the second.
    EXPECT_TRUE(live("Overlays/whiteScreen"));
    script().WaitAndPipeaimOff();
    script().WaitAndPipeaimOff();
    // Eight seconds outlast the 7.5 s wait of both calls, so each has run to its end before the
    // tractor is checked.
    runFor(8);  // without a harvester in the level, only warnings
    EXPECT_TRUE(live("Tractors/Tractor1"));
}

TEST_F(TractorSetUp, ThePipeStopsUnloading7AndAHalfSecondsAfterTheSceneAsks) {
    openLevel(9, 2);
    step();
    const std::string pipe = "HarvesyBody/cropThroughPipe";
    // Starts the pipe in its unloading state, so that the later change to the off state can be
    // seen.
    component<Animator>(pipe).play("harvestCropThrough");
    script().WaitAndPipeaimOff();
    // 7.5 s are 450 frames; the limit of 600 leaves room for a late change to be measured and
    // reported as a wrong count.
    const int frames = stepUntil([&] { return state(pipe) == "harvestCropThroughOff"; }, 600);
    EXPECT_NEAR(frames, framesFor(7.5), 1);
}

}  // namespace
}  // namespace fw::test
