#include <gtest/gtest.h>

#include <cstdint>

#include "cutscenes/CutSceneController.h"
#include "platform/core/scene_file.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/driving_controls.h"
#include "support/gameplay_fixture.h"
#include "support/ui_view.h"
#include "tractor/playerScript.h"

namespace fw::test {
namespace {

class Gameplay : public GameplayFixture {
  protected:
    // Frames stepped until the object is live, or -1 within 30 s.
    int stepUntilLive(const std::string& path) {
        return stepUntil([&] { return live(path); }, framesFor(30));
    }
};

TEST_F(Gameplay, CompletionPaysOnceAndRaisesTheProgressMarkerByTheRule) {
    struct Case {
        int stored;  // -1: never written
        int level;
        int expected;
    };
    // The marker becomes level + 1 when it is below that and at most 9; it never falls.
    const Case cases[] = {
        {-1, 1, 2}, {2, 1, 2},  {6, 3, 6},   {9, 9, 10},  {10, 10, 10},
        {-1, 3, 4}, {2, 9, 10}, {9, 10, 11}, {10, 3, 10}, {6, 9, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", level " + std::to_string(c.level));
        engine.store().setInt("Coin", 500);
        if (c.stored >= 0) engine.store().setInt("levels", c.stored);
        openLevel(c.level, 0);
        step();
        const int interstitials = engine.ads().count("ShowInterstitial");
        controller().LevelComplete();
        controller().LevelComplete();
        EXPECT_EQ(engine.store().getInt("Coin"), 1500);
        EXPECT_EQ(engine.store().getInt("levels"), c.expected);
        EXPECT_EQ(engine.ads().count("ShowInterstitial"), interstitials + 1);
        // Shown on the driving screen, which level 1 only brings up once the tractor is boarded.
        EXPECT_TRUE(object("OutcomeCanvas/CompletePanel").activeSelf());
        engine.store().setInt("levels", 0);
    }
}

// The complete panel says what the level paid, in the game's words, where the player sees it.
TEST_F(Gameplay, TheCompletePanelShowsTheCoinsEarned) {
    openLevel(2, 0);
    runFor(1);
    controller().LevelComplete();
    step();
    const GameObject& reward = object("OutcomeCanvas/CompletePanel/Box/Reward");
    EXPECT_EQ(reward.getComponent<Text>()->text, "+1000 COINS");
    EXPECT_TRUE(UiView(scene()).drawn(reward));
    EXPECT_TRUE(UiView(scene()).drawn(object("OutcomeCanvas/CompletePanel/Box/Title")));
}

// A balance edited up to the integer limit stops there: a stored balance never wraps.
TEST_F(Gameplay, TheRewardStopsAtTheLargestStorableBalance) {
    struct Case {
        int32_t coins, expected;
    };
    const Case cases[] = {{INT32_MAX - 1000, INT32_MAX},
                          {INT32_MAX - 999, INT32_MAX},
                          {INT32_MAX, INT32_MAX},
                          {INT32_MAX - 1001, INT32_MAX - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        engine.store().setInt("Coin", c.coins);
        openLevel(2, 0);
        step();
        controller().LevelComplete();
        EXPECT_EQ(engine.store().getInt("Coin"), c.expected);
        EXPECT_EQ(engine.store().getInt("levels"), 3);
    }
}

// A won level is never reported as lost; a time-out does not take a later win away, and the
// complete panel then stands over the fail panel.
TEST_F(Gameplay, AWinStandsAndATimeOutDoesNotPreventALaterWin) {
    openLevel(3, 0);
    step();
    controller().LevelComplete();
    const int banners = engine.ads().count("ShowBottomLeftRectangleBanner");
    controller().LevelFail();
    EXPECT_TRUE(drawn("OutcomeCanvas/CompletePanel"));
    EXPECT_FALSE(live("OutcomeCanvas/failPanel"));
    EXPECT_FALSE(controller().fail);
    EXPECT_EQ(engine.ads().count("ShowBottomLeftRectangleBanner"), banners);

    openLevel(3, 0);
    step();
    controller().LevelFail();
    EXPECT_TRUE(drawn("OutcomeCanvas/failPanel"));
    controller().LevelComplete();
    EXPECT_TRUE(live("OutcomeCanvas/failPanel"));
    EXPECT_TRUE(drawn("OutcomeCanvas/CompletePanel"));
    EXPECT_TRUE(paintedOver("OutcomeCanvas/CompletePanel", "OutcomeCanvas/failPanel"));
    EXPECT_EQ(engine.store().getInt("Coin"), 2000);  // both loads' wins paid
    EXPECT_EQ(engine.store().getInt("levels"), 4);
}

TEST_F(Gameplay, NextGoesToTheFollowingLevelOrHomeAfterTheLast) {
    openLevel(9, 0);
    step();
    const size_t checks = engine.sceneFiles().checks();
    controller().Next();
    EXPECT_EQ(MenuController::levelNo, 10);
    step(2);  // the load lands at the end of the first frame; the new scene starts in the next
    EXPECT_EQ(scene().buildIndex(), 2);
    EXPECT_EQ(text("VehicleCanvas/Lnumber"), "10");
    EXPECT_EQ(engine.sceneFiles().checks(), checks);  // the same files, built again unchecked
    controller().Next();
    step();
    EXPECT_EQ(MenuController::levelNo, 10);
    EXPECT_EQ(scene().name(), "MainMenu");
}

// Winning level 10 wins the game: a panel says so over the complete panel, stands until
// its button is pressed, and the button goes on to the menu as the complete panel's Next does.
TEST_F(Gameplay, WinningTheLastLevelSaysTheGameIsWonBeforeTheMenu) {
    const std::string panel = "OutcomeCanvas/GameCompletePanel";
    openLevel(9, 0);
    step();
    controller().LevelComplete();
    EXPECT_FALSE(live(panel));  // only the last level

    engine.store().setInt("levels", 10);
    openLevel(10, 0);
    step();
    EXPECT_FALSE(live(panel));
    const int coins = engine.store().getInt("Coin");
    controller().LevelComplete();
    EXPECT_TRUE(drawn(panel + "/Box/Title"));
    EXPECT_EQ(text(panel + "/Box/Title"), "GAME COMPLETE");
    EXPECT_TRUE(live("OutcomeCanvas/CompletePanel"));
    EXPECT_FALSE(drawn("OutcomeCanvas/CompletePanel/Box/Next"));  // covered: one way on
    EXPECT_EQ(engine.store().getInt("Coin"), coins + 1000);
    EXPECT_EQ(engine.store().getInt("levels"), 10);
    runFor(10);
    EXPECT_TRUE(drawn(panel + "/Box/Title"));
    EXPECT_EQ(scene().buildIndex(), 2);
    press(panel + "/Box/Menu");
    step();
    EXPECT_EQ(scene().name(), "MainMenu");
    EXPECT_EQ(MenuController::levelNo, 10);
}

TEST_F(Gameplay, RestartKeepsTheLevelAndTheRewardAlreadyStored) {
    openLevel(5, 2);
    step();
    controller().LevelComplete();
    press("OutcomeCanvas/CompletePanel/Box/Restart");
    EXPECT_EQ(scene().buildIndex(), 2);  // the load waits for the end of the frame
    step(2);  // the reloaded level opens its driving screen in its first frame
    EXPECT_EQ(MenuController::levelNo, 5);
    EXPECT_EQ(engine.store().getInt("Coin"), 1000);
    EXPECT_FALSE(controller().finishes);
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    press("VehicleCanvas/PauseButton");
    press("VehicleCanvas/PausePanel/Box/Home");
    step();
    EXPECT_EQ(scene().name(), "MainMenu");
    EXPECT_EQ(MenuController::levelNo, 5);
}

TEST_F(Gameplay, PauseFreezesTheTractorButNotTheClock) {
    openLevel(2, 3);
    step();
    auto* body = playerScript::Instance.get()->object().getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(&playerScript::Instance.get()->object(), controller().tracktorL4);
    press("VehicleCanvas/PauseButton");
    EXPECT_TRUE(live("VehicleCanvas/PausePanel"));
    EXPECT_TRUE(body->isKinematic());
    const auto& ads = engine.ads().calls();
    EXPECT_EQ(std::vector<std::string>(ads.end() - 3, ads.end()),
              (std::vector<std::string>{"HideTopBanner", "ShowInterstitial",
                                        "ShowBottomLeftRectangleBanner"}));
    EXPECT_TRUE(sound("click").isPlaying());
    auto arrows = [&] {
        return component<MeshRenderer>("Levels/Level2/Arrows/Strip0")
            .drawnMaterial()
            ->textureOffset("_MainTex")
            .x;
    };
    const float scrolled = arrows();
    runFor(1);
    EXPECT_EQ(text("CountdownCanvas/levelTime"), "04:38");  // the countdown goes on
    EXPECT_NEAR(arrows(), scrolled - 0.15f, 1e-3f);         // and the guide arrows scroll on
    EXPECT_EQ(engine.time().timeScale, 1.f);
    press("VehicleCanvas/PausePanel/Box/Resume");
    EXPECT_FALSE(live("VehicleCanvas/PausePanel"));
    EXPECT_FALSE(body->isKinematic());
}

// Pause stops whatever the player drives: the tractor, or the harvester once it has taken over.
TEST_F(Gameplay, PauseStopsTheVehicleThePlayerDrives) {
    struct Case {
        int level;
        bool harvestBegins;  // level 7's station hands the driving to the harvester
        const char* driven;
    };
    const Case cases[] = {
        {2, false, "Tractors/Tractor2"}, {8, false, "Harvester"}, {7, true, "Harvester"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        openLevel(c.level, 1);
        ASSERT_GT(stepUntilLive("VehicleControls"), 0);
        if (c.harvestBegins) {
            CutSceneController::Instance.get()->harvestON();
            runFor(0.2);
        }
        engine.input().setAxis("throttle", 1);
        runFor(2);
        const Vec3 moving = object(c.driven).position();
        runFor(0.5);
        ASSERT_GT(glm::length(object(c.driven).position() - moving), 1.f);
        press("VehicleCanvas/PauseButton");
        const Vec3 paused = object(c.driven).position();
        runFor(2);
        EXPECT_LT(glm::length(object(c.driven).position() - paused), 0.01f);
        press("VehicleCanvas/PausePanel/Box/Resume");
        runFor(2);
        EXPECT_GT(glm::length(object(c.driven).position() - paused), 1.f);
        engine.input().setAxis("throttle", 0);
    }
}

TEST_F(Gameplay, ControlMusicAndHornSwitchesAlternate) {
    openLevel(6, 0);
    // The horn and the scheme's button are the driving controls': up once the opening is over.
    ASSERT_GT(stepUntil([&] { return live("VehicleControls"); }, framesFor(10)), 0);
    step();
    auto& gc = controller();
    press("VehicleCanvas/ControlButton");
    EXPECT_EQ(mobileControlScheme(), 2);
    press("VehicleCanvas/ControlButton");
    EXPECT_EQ(mobileControlScheme(), 0);

    for (int n : {0, 1, 3, 4}) gc.playSlot(size_t(n));
    press("VehicleCanvas/MusicButton");
    EXPECT_TRUE(sound("Music/Music2").isPlaying());
    for (const char* off : {"Music/Music0", "Music/Music1", "Music/Music3", "Music/Music4"})
        EXPECT_FALSE(sound(off).isPlaying()) << off;
    press("VehicleCanvas/MusicButton");
    EXPECT_TRUE(sound("Music/Music0").isPlaying());
    EXPECT_FALSE(sound("Music/Music2").isPlaying());
    EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"1", "3"}));

    press("VehicleCanvas/HornButton");
    EXPECT_TRUE(sound("Horn/Horn0").isPlaying());
    EXPECT_FALSE(sound("Horn/Horn1").isPlaying());
    press("VehicleCanvas/HornButton");
    EXPECT_TRUE(sound("Horn/Horn1").isPlaying());
    EXPECT_EQ(sound("Horn/Horn0").playCount(), 1);
}

// Each press of the music button leaves exactly one track of the two playing and slots 5 and 6
// as they were, whatever was playing before.
TEST_F(Gameplay, TheMusicSwitchLeavesOnlyTheChosenTrackOfItsSlotsPlaying) {
    struct Press {
        bool allPlayingBefore;
        std::set<size_t> playingAfter;
    };
    const Press presses[] = {{true, {2, 5, 6}}, {true, {0, 5, 6}}, {false, {2}}, {false, {0}}};
    openLevel(6, 0);
    step();
    int n = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE("press " + std::to_string(++n));
        setAllSlots(p.allPlayingBefore);
        ASSERT_TRUE(press("VehicleCanvas/MusicButton"));
        EXPECT_EQ(playingSlots(), p.playingAfter);
    }
}

TEST_F(Gameplay, EverySoundFollowsTheMenuSliders) {
    openLevel(7, 0, 0.2f, 0.7f);
    step();
    for (int n = 0; n < 7; ++n)
        EXPECT_FLOAT_EQ(sound("Music/Music" + std::to_string(n)).volume(), 0.2f) << n;
    EXPECT_FLOAT_EQ(sound("Horn/Horn0").volume(), 0.2f);
    EXPECT_FLOAT_EQ(sound("Horn/Horn1").volume(), 0.2f);
    EXPECT_FLOAT_EQ(sound("click").volume(), 0.7f);
    sound("Music/Music3").setVolume(1);  // whatever a slot is set to, the next frame resets it
    step();
    EXPECT_FLOAT_EQ(sound("Music/Music3").volume(), 0.2f);
}

}  // namespace
}  // namespace fw::test
