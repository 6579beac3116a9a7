/*
 * Checks the splash, the main menu's panels, its click sounds and ads, and the outside links it
 * opens. The tests load a scene, run a frame so its scripts can start, press buttons by path and
 * compare the active panels and the engine's recorded side effects. A press returns whether the
 * button could be used, which lets the tests tell a refused press from one that ran and changed
 * nothing. The last test needs no engine and calls the link encoder directly.
 */
#include <gtest/gtest.h>

#include "front/MenuController.h"
#include "front_fixture.h"
#include "platform/core/scene.h"

namespace fw::test {
namespace {

using Panels = std::vector<std::string>;

class MenuPanels : public FrontFixture {};

TEST_F(MenuPanels, SplashLoadsTheMainMenuOneSecondAfterItStarts) {
    load(kSplash);
    EXPECT_EQ(text("Canvas/SplashPanel/Title"), "FIELDWORK");
    // Started in frame 1, so the second is up in frame 61; the load lands at that frame's end.
    step(60);
    EXPECT_EQ(scene().buildIndex(), kSplash);
    EXPECT_TRUE(engine.loadRequests().empty());
    // The 61st frame both makes the request and lands in the menu, so the checks below already see
    // the new scene.
    step(1);
    EXPECT_EQ(engine.loadRequests(), std::vector<std::string>{"1"});
    EXPECT_EQ(scene().name(), "MainMenu");
    EXPECT_EQ(activePanels(), Panels{"Canvas/MainmenuPanel"});
    EXPECT_TRUE(engine.warnings().entries().empty()) << engine.warnings().entries()[0].text;
}

TEST_F(MenuPanels, MenuOpensOnTheMainPanelWithMusicTopBannerAndNoFrameRateCap) {
    // A cap is set beforehand so that the 0 expected below shows the menu removed it, not that it
    // was never set.
    engine.app().setTargetFrameRate(60);
    loadMenu();
    step();
    EXPECT_EQ(activePanels(), Panels{"Canvas/MainmenuPanel"});
    EXPECT_EQ(text("Canvas/MainmenuPanel/Title"), "FIELDWORK");
    EXPECT_TRUE(menuMusic().isPlaying());
    // Looping is checked as well as playing, because a track that plays once would pass the first
    // check.
    EXPECT_TRUE(menuMusic().loop);
    EXPECT_FALSE(clickSound().isPlaying());
    EXPECT_TRUE(engine.ads().topBannerShown());
    EXPECT_EQ(engine.ads().calls(), std::vector<std::string>{"ShowTopBanner"});
    EXPECT_EQ(engine.app().targetFrameRate(), 0);
    EXPECT_EQ(MenuController::Intance.get(), &component<MenuController>("Menu"));
    // Every field the scripts use is filled in: nothing to warn about.
    EXPECT_TRUE(engine.warnings().entries().empty()) << engine.warnings().entries()[0].text;
}

TEST_F(MenuPanels, EveryButtonLeadsOneStepAndEveryBackButtonReturnsOne) {
    struct Press {
        const char* button;
        Panels after;
        std::vector<std::string> newAdCalls;
    };
    const Panels main{"Canvas/MainmenuPanel"};
    const Panels settings{"Canvas/SettingPanel"};
    const Panels exit{"Canvas/ExitPanel"};
    const Panels vehicles{"Canvas/vehicleSelectionPanel"};
    const Panels mode{"Canvas/ModePanel"};
    const Panels levels{"Canvas/LevelPanel"};
    // The rows form one walk, not separate cases: each button must lie on the panel that the row
    // before left open. A new row therefore has to start from that panel and lead to the one the
    // next row needs. The mode2Button and unlockallButton rows stay on their panel, and the walk
    // ends on the loading panel.
    const Press path[] = {
        {"Canvas/MainmenuPanel/SettingButton", settings, {"ShowBottomLeftRectangleBanner"}},
        {"Canvas/SettingPanel/BackButton", main, {"HideBottomLeftBanner"}},
        {"Canvas/MainmenuPanel/ExitButton", exit, {}},
        {"Canvas/ExitPanel/Dialog/NoButton", main, {}},
        {"Canvas/MainmenuPanel/PlayButton", vehicles, {}},
        {"Canvas/vehicleSelectionPanel/BackButton", main, {}},
        {"Canvas/MainmenuPanel/PlayButton", vehicles, {}},
        {"Canvas/vehicleSelectionPanel/SelectButton", mode, {}},
        {"Canvas/ModePanel/BackButton", vehicles, {}},
        {"Canvas/vehicleSelectionPanel/SelectButton", mode, {}},
        {"Canvas/ModePanel/mode2Button", mode, {}},
        {"Canvas/ModePanel/Mode1Button", levels, {}},
        {"Canvas/LevelPanel/BackButton", mode, {}},
        {"Canvas/ModePanel/Mode1Button", levels, {}},
        {"Canvas/LevelPanel/unlockallButton", levels, {}},
        {"Canvas/LevelPanel/Levels/LevelButton1",
         {"Canvas/LoadingPanel"},
         {"HideTopBanner", "ShowInterstitial"}},
    };
    loadMenu();
    step();
    int clicks = clickSound().playCount();
    for (const auto& p : path) {
        SCOPED_TRACE(p.button);
        // Ad calls pile up during the walk, so the count before the press marks where this row's
        // own calls begin.
        const size_t adsBefore = engine.ads().calls().size();
        ASSERT_TRUE(press(p.button));
        // Each press must add exactly one click, so the expected count grows by one per row.
        EXPECT_EQ(clickSound().playCount(), ++clicks);
        EXPECT_TRUE(clickSound().isPlaying());
        EXPECT_EQ(activePanels(), p.after);
        const auto& calls = engine.ads().calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + long(adsBefore), calls.end()),
                  p.newAdCalls);
        step();
        EXPECT_EQ(activePanels(), p.after);  // nothing undoes it a frame later
    }
    // The last row pressed the first level's button, and the time stepped since is too short for
    // the scene to load.
    EXPECT_EQ(MenuController::levelNo, 1);
    // The store is only written by closing the settings: the volumes, nothing else.
    std::vector<std::string> keys;
    for (const auto& e : engine.store().entries()) keys.push_back(e.key);
    // The list must match exactly, so it also shows that pressing unlockallButton stored no level
    // progress.
    EXPECT_EQ(keys, (std::vector<std::string>{"Sfxvalue", "voluemvalue"}));
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"add off"});
}

TEST_F(MenuPanels, ButtonsOfHiddenPanelsDoNothing) {
    loadMenu();
    step();
    const int clicks = clickSound().playCount();
    // The three buttons sit on panels that are closed at this point, one of them inside a nested
    // dialog. An unchanged click count shows that no handler ran, beyond the refused press itself.
    EXPECT_FALSE(press("Canvas/SettingPanel/BackButton"));
    EXPECT_FALSE(press("Canvas/ExitPanel/Dialog/YesButton"));
    EXPECT_FALSE(press("Canvas/LevelPanel/Levels/LevelButton1"));
    EXPECT_EQ(clickSound().playCount(), clicks);
    EXPECT_EQ(activePanels(), Panels{"Canvas/MainmenuPanel"});
    EXPECT_FALSE(engine.app().quitRequested());
    EXPECT_EQ(MenuController::levelNo, 0);
}

TEST_F(MenuPanels, YesQuitsAfterTheClickAndNoKeepsTheGameRunning) {
    loadMenu();
    step();
    ASSERT_TRUE(press("Canvas/MainmenuPanel/ExitButton"));
    EXPECT_EQ(text("Canvas/ExitPanel/Dialog/Question"), "Do you really want to quit?");
    ASSERT_TRUE(press("Canvas/ExitPanel/Dialog/NoButton"));
    // No quit may be pending before the dialog is opened again, or the final check would pass
    // without the Yes button doing anything.
    EXPECT_FALSE(engine.app().quitRequested());
    ASSERT_TRUE(press("Canvas/MainmenuPanel/ExitButton"));
    const int clicks = clickSound().playCount();
    ASSERT_TRUE(press("Canvas/ExitPanel/Dialog/YesButton"));
    EXPECT_EQ(clickSound().playCount(), clicks + 1);
    EXPECT_TRUE(engine.app().quitRequested());
}

TEST_F(MenuPanels, OutsideLinksOpenTheConfiguredAddressesThroughTheApp) {
    std::vector<std::string> handed;
    // The opener keeps each address and reports success, so the test sees what the app hands over.
    // It captures a local list by reference, so it must not be called after this test's body ends.
    engine.app().setOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    loadMenu();
    step();
    const int clicks = clickSound().playCount();
    ASSERT_TRUE(press("Canvas/MainmenuPanel/RateUsButton"));
    ASSERT_TRUE(press("Canvas/MainmenuPanel/MoreGamesButton"));
    ASSERT_TRUE(press("Canvas/MainmenuPanel/PrivacyButton"));
    const std::vector<std::string> expected{
        "https://play.example.com/store/apps/details?id=com.example.fieldwork",
        "https://play.example.com/store/apps/developer?id=Example%20Games",
        "https://example.com/privacy"};
    // Both lists are compared in press order: one is the app's own record, the other what reached
    // the opener.
    EXPECT_EQ(engine.app().openedUrls(), expected);
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(clickSound().playCount(), clicks + 3);
    EXPECT_EQ(activePanels(), Panels{"Canvas/MainmenuPanel"});
}

TEST_F(MenuPanels, LinksFollowTheSettingsAndOpenOnlyWebAddresses) {
    struct Case {
        const char* what;
        const char* key;
        const char* value;  // null: the key is left out
        const char* button;
        const char* opened;  // null: nothing opens and a warning names the setting
    };
    // Each row changes one setting. A trailing slash on the base must not double the slash in the
    // result, and characters with a meaning in a query are encoded: "a&b" becomes "a%26b", and "é"
    // becomes the two bytes C3 and A9. Bases and pages that are not plain web addresses with a
    // host, or that contain a space or a user part, are refused, and so are empty identifiers.
    const Case cases[] = {
        {"base with a trailing slash", "storePageBase", "https://store.example.org/",
         "RateUsButton", "https://store.example.org/store/apps/details?id=com.example.fieldwork"},
        {"identifier that would break the query", "appStoreId", "com.example.a&b=c d/é",
         "RateUsButton",
         "https://play.example.com/store/apps/details?id=com.example.a%26b%3Dc%20d%2F%C3%A9"},
        {"developer with reserved characters", "developerName", "Farm & Co #1", "MoreGamesButton",
         "https://play.example.com/store/apps/developer?id=Farm%20%26%20Co%20%231"},
        {"plain http privacy page", "privacyPage", "http://example.net/p", "PrivacyButton",
         "http://example.net/p"},
        {"privacy page that is a local file", "privacyPage", "file:///etc/passwd", "PrivacyButton",
         nullptr},
        {"store base that is a command", "storePageBase", "javascript:alert(1)", "RateUsButton",
         nullptr},
        {"privacy page with a space", "privacyPage", "https://example.com/a b", "PrivacyButton",
         nullptr},
        {"store base with a user part", "storePageBase", "https://example.com@evil.example",
         "RateUsButton", nullptr},
        {"store base without a host", "storePageBase", "https://", "RateUsButton", nullptr},
        {"empty identifier", "appStoreId", "", "RateUsButton", nullptr},
        {"empty developer", "developerName", "", "MoreGamesButton", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Starting from the settings file again keeps one row's change from leaking into the next.
        Config fresh;
        ASSERT_TRUE(fresh.load(sourceDir() / "config" / "settings.json", error));
        fresh.set(c.key, c.value);
        engine.config() = fresh;
        // With the old warnings gone, a warning that names the key can only come from this row.
        engine.warnings().clear();
        loadMenu();
        step();
        // The list of opened addresses keeps growing over the rows, so only the difference counts.
        const size_t before = engine.app().openedUrls().size();
        ASSERT_TRUE(press(std::string("Canvas/MainmenuPanel/") + c.button));
        const auto& opened = engine.app().openedUrls();
        if (c.opened) {
            // This check has to be fatal, because reading the last element of an empty list is
            // undefined.
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back(), c.opened);
        } else {
            EXPECT_EQ(opened.size(), before);
            EXPECT_TRUE(engine.warnings().contains(c.key)) << "no warning naming " << c.key;
        }
    }
}

TEST(PercentEncoding, KeepsUnreservedCharactersAndEncodesTheRestAsUtf8Bytes) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Letters, digits, "-", "_", "." and "~" stay as they are; every other byte becomes "%" and
    // two upper-case hex digits. The percent sign is encoded too, so "100%" gives "100%25". "ü" is
    // two UTF-8 bytes and gives "%C3%BC"; such bytes are negative where char is signed, so the
    // encoder must treat them as unsigned to get these digits.
    const Case cases[] = {
        {"com.example.fieldwork", "com.example.fieldwork"},
        {"Example Games", "Example%20Games"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"x?y=z&w#v", "x%3Fy%3Dz%26w%23v"},
        {"100%", "100%25"},
        {"ümlaut", "%C3%BCmlaut"},
        {"+/:", "%2B%2F%3A"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuController::percentEncode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace fw::test
