// The level's countdown (GamePlayTimeCounter) and the on-foot and bike pause panels
// (TPCpanelsControls, bikeControls), as the player sees them.
#include <gtest/gtest.h>

#include "staging/GamePlayTimeCounter.h"
#include "support/gameplay_fixture.h"

namespace fw::test {
namespace {

class Gameplay : public GameplayFixture {};

TEST_F(Gameplay, CountdownShowsMinutesAndSecondsOfGameTime) {
    struct Case {
        float remaining;
        const char* shown;
    };
    // Parts are rounded down, not to the nearest: 59.99 shows 00:59. Below zero both parts reach
    // -1, as -0.01 / 60 floors to -1 minute and the -0.01 s left over floors to -1 second.
    const Case cases[] = {{280.f, "04:40"}, {60.f, "01:00"}, {59.99f, "00:59"},  {65.5f, "01:05"},
                          {9.99f, "00:09"}, {0.5f, "00:00"}, {-0.01f, "-01:-01"}};
    for (const auto& c : cases)
        EXPECT_EQ(GamePlayTimeCounter::format(c.remaining), c.shown) << c.remaining;

    openLevel(2, 0);
    step();
    // A frame lasts 1/60 s, so about 279.98 s are left: 4 minutes and 39.98 s, cut to 39.
    EXPECT_EQ(text("CountdownCanvas/levelTime"), "04:39");  // 280 s less the first frame
    EXPECT_EQ(text("VehicleCanvas/Lnumber"), "2");
}

TEST_F(Gameplay, RunningOutOfTimeFailsTheLevelExactly2point1SecondsLater) {
    openLevel(4, 1);
    auto& counter = component<GamePlayTimeCounter>("Timer");
    step();
    // The count is a float of game time, as the display shows it; find the frame it runs out.
    int frames = 1;
    // Bounded at 300 s, so a countdown that never runs out fails the check below instead of
    // hanging. The count began at 1 for the frame already stepped.
    while (counter.timer > 0 && frames < framesFor(300)) {
        step();
        ++frames;
    }
    // Subtracting a float frame time some 16800 times gathers rounding error, so zero may come a
    // frame or two off.
    EXPECT_NEAR(frames, framesFor(280), 2);
    EXPECT_FALSE(live("OutcomeCanvas/failPanel"));
    // 2.1 s are 126 frames: 125 pass here with the panel still hidden, and the single step below
    // is the 126th.
    step(framesFor(2.1) - 1);
    EXPECT_FALSE(live("OutcomeCanvas/failPanel"));
    EXPECT_EQ(text("OutcomeCanvas/failPanel/Box/Reason"), "");
    // The timer is near -2.1 by now, which floors to -3 seconds; only the prefix is checked, so
    // the last digit may differ.
    EXPECT_EQ(text("CountdownCanvas/levelTime").find("-01:-0"), 0u);  // counts on below zero
    step(1);
    EXPECT_TRUE(live("OutcomeCanvas/failPanel"));
    EXPECT_EQ(text("OutcomeCanvas/failPanel/Box/Reason"), "Time is up");
    EXPECT_TRUE(controller().fail);
    EXPECT_EQ(engine.ads().count("ShowBottomLeftRectangleBanner"), 1);
    runFor(5);
    EXPECT_EQ(engine.ads().count("ShowBottomLeftRectangleBanner"), 1);  // once
}

TEST_F(Gameplay, OnFootAndBikePausePanelsLeaveTheGameRunning) {
    openLevel(1, 0);
    step();
    object("TpcCanvas").setActive(true);
    object("bikeCanvas").setActive(true);
    // Only the ad calls made from here on are compared, whatever opening the level added.
    const size_t before = engine.ads().calls().size();
    press("TpcCanvas/PauseButton");
    EXPECT_TRUE(live("TpcCanvas/pausePanel"));
    press("TpcCanvas/pausePanel/Box/Resume");
    EXPECT_FALSE(live("TpcCanvas/pausePanel"));
    press("bikeCanvas/PauseButton");
    EXPECT_TRUE(live("bikeCanvas/pause"));
    press("bikeCanvas/pause/Box/Resume");
    EXPECT_FALSE(live("bikeCanvas/pause"));
    const auto& ads = engine.ads().calls();
    // One pause and resume makes five calls, in the same order for both panels, so the list is one
    // sequence twice.
    EXPECT_EQ(std::vector<std::string>(ads.begin() + long(before), ads.end()),
              (std::vector<std::string>{
                  "HideTopBanner", "ShowInterstitial", "ShowBottomLeftRectangleBanner",
                  "ShowTopBanner", "HideBottomLeftBanner", "HideTopBanner", "ShowInterstitial",
                  "ShowBottomLeftRectangleBanner", "ShowTopBanner", "HideBottomLeftBanner"}));
    EXPECT_FALSE(sound("click").isPlaying());  // these panels make no click
    press("bikeCanvas/pause/Box/Restart");
    step();
    EXPECT_EQ(scene().buildIndex(), 2);
    EXPECT_EQ(MenuController::levelNo, 1);
    object("TpcCanvas").setActive(true);
    press("TpcCanvas/pausePanel/Box/Home");  // not live: the panel is hidden
    press("TpcCanvas/PauseButton");
    press("TpcCanvas/pausePanel/Box/Home");
    step();
    EXPECT_EQ(scene().name(), "MainMenu");
}

}  // namespace
}  // namespace fw::test
