/*
 * Checks the path from the level list to the gameplay scene: which button texts choose a level,
 * which buttons the stored progress unlocks, and how the loading delay behaves. Most tests walk
 * the menus by pressing buttons, act on the level list, then step game time and compare the
 * engine's recorded load requests and ad calls. Stored progress is set before the menu loads, so
 * that the menu starts with it. Requests and ad calls pile up in one engine, so tests with several
 * passes compare only what was added since a snapshot.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "front/LockLevelsController.h"
#include "front/MenuController.h"
#include "front_fixture.h"
#include "platform/core/scene.h"

namespace fw::test {
namespace {

using Panels = std::vector<std::string>;

class LevelSelection : public FrontFixture {
  protected:
    // Opens the level list the way a player does.
    void openLevelList() {
        // Reloading the menu also drops whatever panel an earlier pass left open, so this can be
        // called repeatedly in one test.
        loadMenu();
        step();
        ASSERT_TRUE(press("Canvas/MainmenuPanel/PlayButton"));
        ASSERT_TRUE(press("Canvas/vehicleSelectionPanel/SelectButton"));
        ASSERT_TRUE(press("Canvas/ModePanel/Mode1Button"));
        step();
    }
    MenuController& menu() { return component<MenuController>("Menu"); }
    static std::string levelButton(int level) {
        return "Canvas/LevelPanel/Levels/LevelButton" + std::to_string(level);
    }
};

TEST_F(LevelSelection, ButtonTextsChooseALevelOrNothing) {
    struct Case {
        const char* text;
        int levelNo;  // 0: no level is chosen and levelNo keeps its value
    };
    // Outer white space and letter case are ignored, but the rest must be "level" followed
    // directly by 1 to 10. An inner space, a leading zero as in "level03", a sign or trailing text
    // chooses nothing.
    const Case cases[] = {
        {"level1", 1},   {" LEVEL3 ", 3}, {"Level7", 7},  {"\tlevel9\n", 9}, {"level10", 10},
        {"level 3", 0},  {"lvl3", 0},     {"level0", 0},  {"level11", 0},    {"level", 0},
        {"", 0},         {"  ", 0},       {"level03", 0}, {"level-1", 0},    {"levels", 0},
        {"level1 0", 0}, {"3", 0},
    };
    // No row expects 6, so a level that was really chosen can't be confused with the value left
    // from before.
    constexpr int kBefore = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        openLevelList();
        MenuController::levelNo = kBefore;
        const int clicks = clickSound().playCount();
        const size_t adCalls = engine.ads().calls().size();
        const size_t loads = engine.loadRequests().size();
        // The method is called directly, so the lock state of the buttons plays no part here.
        menu().LevelSelection(c.text);
        // The click sounds even when the text is rejected.
        EXPECT_EQ(clickSound().playCount(), clicks + 1);
        if (c.levelNo) {
            EXPECT_EQ(MenuController::levelNo, c.levelNo);
            EXPECT_EQ(activePanels(), Panels{"Canvas/LoadingPanel"});
            EXPECT_EQ(engine.ads().calls().size(), adCalls + 2);
        } else {
            EXPECT_EQ(MenuController::levelNo, kBefore);
            EXPECT_EQ(activePanels(), Panels{"Canvas/LevelPanel"});
            EXPECT_EQ(engine.ads().calls().size(), adCalls);
        }
        // This is longer than the three-second loading delay, so a load started by mistake would
        // show up below.
        runFor(3.5);
        const auto& r = engine.loadRequests();
        EXPECT_EQ(std::vector<std::string>(r.begin() + long(loads), r.end()),
                  c.levelNo ? std::vector<std::string>{"2"} : std::vector<std::string>{});
    }
}

TEST_F(LevelSelection, AButtonWithoutArgumentClicksAndChoosesNothing) {
    openLevelList();
    MenuController::levelNo = 4;
    const int clicks = clickSound().playCount();
    const OpInfo* op = menu().classInfo().op("LevelSelection");
    ASSERT_NE(op, nullptr);
    // The call goes through the class's operation table with an empty argument, as for a button
    // that has none set.
    scene().callOp(menu(), *op, OpArg{});
    EXPECT_EQ(clickSound().playCount(), clicks + 1);
    EXPECT_EQ(MenuController::levelNo, 4);
    runFor(4);
    EXPECT_TRUE(engine.loadRequests().empty());
    EXPECT_EQ(activePanels(), Panels{"Canvas/LevelPanel"});
}

TEST_F(LevelSelection, EachLevelButtonPassesItsOwnLevel) {
    // Every level has to be unlocked, or the presses on the higher buttons would be refused.
    engine.store().setInt("levels", 10);
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        openLevelList();
        EXPECT_EQ(text(levelButton(level) + "/Label"), "Level " + std::to_string(level));
        ASSERT_TRUE(press(levelButton(level)));
        EXPECT_EQ(MenuController::levelNo, level);
    }
}

TEST_F(LevelSelection, LoadingShowsItsPanelThenAsksForTheGameplaySceneAfterThreeSeconds) {
    openLevelList();
    const size_t adCalls = engine.ads().calls().size();
    ASSERT_TRUE(press(levelButton(1)));
    const auto& calls = engine.ads().calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + long(adCalls), calls.end()),
              (std::vector<std::string>{"HideTopBanner", "ShowInterstitial"}));
    EXPECT_FALSE(engine.ads().topBannerShown());
    EXPECT_EQ(engine.ads().pendingInterstitials(), 1);
    EXPECT_EQ(activePanels(), Panels{"Canvas/LoadingPanel"});
    EXPECT_EQ(text("Canvas/LoadingPanel/Title"), "Loading...");
    // Pressed between frames: 3 s of game time is 180 frames of 1/60 s.
    step(framesFor(3.0) - 1);
    EXPECT_TRUE(engine.loadRequests().empty());
    EXPECT_EQ(activePanels(), Panels{"Canvas/LoadingPanel"});
    step();
    EXPECT_EQ(engine.loadRequests(), std::vector<std::string>{"2"});
}

TEST_F(LevelSelection, GameTimeStandingStillHoldsTheLoadingBack) {
    openLevelList();
    ASSERT_TRUE(press(levelButton(1)));
    // These 60 frames count as one second. The 600 frames at time scale 0 add nothing, and the
    // last two seconds bring the total to the three that are needed.
    step(60);
    engine.setTimeScale(0);
    step(600);
    EXPECT_TRUE(engine.loadRequests().empty());
    engine.setTimeScale(1);
    step(framesFor(2.0));
    EXPECT_EQ(engine.loadRequests(), std::vector<std::string>{"2"});
}

TEST_F(LevelSelection, AMissingGameplaySceneIsAClearWarningAndTheMenuStays) {
    BuildList list = engine.buildList();
    ASSERT_EQ(list.scenes.size(), 3u);
    // Only the local copy of the list is changed here, so it must be handed back to the engine
    // before the menu starts the load. Index 2 is the gameplay scene.
    list.scenes[2].file = sourceDir() / "scenes" / "no_such_gameplay_scene.json";
    engine.setBuildList(list);
    openLevelList();
    ASSERT_TRUE(press(levelButton(1)));
    runFor(3.0);
    // The request is recorded although the load itself fails.
    EXPECT_EQ(engine.loadRequests(), std::vector<std::string>{"2"});
    EXPECT_NE(engine.lastLoadError().find("no_such_gameplay_scene.json"), std::string::npos)
        << engine.lastLoadError();
    EXPECT_TRUE(engine.warnings().contains("scene load failed"));
    ASSERT_NE(engine.scene(), nullptr);
    EXPECT_EQ(scene().name(), "MainMenu");
    step(10);
    EXPECT_EQ(engine.loadRequests().size(), 1u);  // asked once, not every frame
}

TEST_F(LevelSelection, LeavingTheMenuEndsTheLoadingRoutine) {
    openLevelList();
    ASSERT_TRUE(press(levelButton(1)));
    // Half a second of the three has passed, so a surviving routine would ask for the gameplay
    // scene 2.5 seconds from here. The runs below add up to 4.1 seconds, well past that point.
    step(30);
    load(kSplash);
    runFor(0.5);
    // The splash's own request is the only one: the menu's routine died with its scene.
    EXPECT_TRUE(engine.loadRequests().empty());
    runFor(0.6);
    EXPECT_EQ(engine.loadRequests(), std::vector<std::string>{"1"});
    runFor(3);
    EXPECT_FALSE(requested("2"));
}

TEST_F(LevelSelection, StoredProgressDecidesWhichLevelButtonsAreUsable) {
    struct Case {
        const char* what;
        std::optional<int> levels;  // empty: never stored
        int lastUsable;             // level buttons 1 to lastUsable can be pressed
    };
    // The rows share one store, so the row without a stored value must stay first; any later
    // position would see the value of the row before it. The last usable level is the stored
    // number held between 1 and 10: 6 opens levels 1 to 6, 0 still opens level 1, and 11 opens all
    // ten. The two extreme integers check that the limits hold at the ends of the range.
    const Case cases[] = {
        {"fresh install", std::nullopt, 1},
        {"marker 0", 0, 1},
        {"marker 1", 1, 1},
        {"level 1 completed", 2, 2},
        {"level 5 completed", 6, 6},
        {"every level open", 10, 10},
        {"past the end", 11, 10},
        {"far past the end", INT_MAX, 10},
        {"negative", INT_MIN, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.warnings().clear();
        if (c.levels) engine.store().setInt("levels", *c.levels);
        openLevelList();
        EXPECT_EQ(component<LockLevelsController>("Menu").a, c.levels.value_or(0));
        for (int level = 1; level <= 10; ++level)
            EXPECT_EQ(usable(levelButton(level)), level <= c.lastUsable) << "level " << level;
        // The streamed text is evaluated only when the check fails, so the first entry is not read
        // from an empty list.
        EXPECT_TRUE(engine.warnings().entries().empty()) << engine.warnings().entries()[0].text;
    }
}

TEST_F(LevelSelection, ALockedLevelCannotBeChosen) {
    engine.store().setInt("levels", 3);
    openLevelList();
    // The refused press must leave both the level number and the panel as they were; level 3, the
    // last one open, still works.
    EXPECT_FALSE(press(levelButton(4)));
    EXPECT_EQ(MenuController::levelNo, 0);
    EXPECT_EQ(activePanels(), Panels{"Canvas/LevelPanel"});
    EXPECT_TRUE(press(levelButton(3)));
    EXPECT_EQ(MenuController::levelNo, 3);
}

TEST_F(LevelSelection, ShortOrIncompleteButtonListsAreSkippedWithoutCrashing) {
    auto& s = newScene("MainMenu", kMenu);
    GameObject& lock = s.createObject("Lock");
    auto& l = lock.addComponent<LockLevelsController>();
    GameObject& a = s.createObject("LevelButton2");
    // The buttons start locked, so finding them usable later proves that the controller unlocked
    // them.
    a.addComponent<Button>().interactable = false;
    GameObject& noButton = s.createObject("LevelButton3");
    GameObject& c = s.createObject("LevelButton4");
    c.addComponent<Button>().interactable = false;
    // The list holds a usable button, an object without a Button, a null entry and another usable
    // button. The last one shows that the bad entries don't stop the unlocking.
    l.LevelButton = {&a, &noButton, nullptr, &c};
    // The stored progress reaches past the four entries of the list. Exactly two warnings are
    // expected below, so the levels without an entry add none.
    engine.store().setInt("levels", 11);
    begin();
    step();
    EXPECT_TRUE(a.getComponent<Button>()->interactable);
    EXPECT_TRUE(c.getComponent<Button>()->interactable);
    EXPECT_TRUE(engine.warnings().contains("LevelButton[2]"));
    EXPECT_TRUE(engine.warnings().contains("missing Button"));
    EXPECT_EQ(engine.warnings().entries().size(), 2u);
}

}  // namespace
}  // namespace fw::test
