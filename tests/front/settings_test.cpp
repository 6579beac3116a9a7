/*
 * Checks how the menu's two volume sliders, the sounds they drive and the stored values keep in
 * step. The volumes are read from the store when the menu starts, follow the sliders while it
 * runs, and are written back when the settings are closed. A typical test loads a menu, steps once
 * so that it starts, moves the sliders or presses a button, and steps again before looking at the
 * sounds. Two tests build a bare scene by hand to see what the controller does when parts are
 * unset.
 */
#include <gtest/gtest.h>

#include <optional>

#include "front/MenuController.h"
#include "front_fixture.h"
#include "platform/core/scene.h"

namespace fw::test {
namespace {

class Settings : public FrontFixture {
  protected:
    // ASSERT_TRUE needs a void function and returns from this helper alone, so after a failed
    // press the calling test still goes on.
    void openSettings() {
        ASSERT_TRUE(press("Canvas/MainmenuPanel/SettingButton"));
        step();
    }
    void closeSettings() { ASSERT_TRUE(press("Canvas/SettingPanel/BackButton")); }
    // An empty result means the key was never written, which a plain getFloat could not tell apart
    // from a stored value.
    std::optional<float> stored(const char* key) const {
        if (!engine.store().hasKey(key)) return std::nullopt;
        return engine.store().getFloat(key);
    }
};

struct StartCase {
    const char* what;
    std::optional<float> music, sfx;  // stored before the menu opens
    float musicShown, sfxShown;
};

// A stored 0 is a real choice and must not fall back to 0.5. Values out of range are limited for
// display, 7 to 1 and -3 to 0, while the store keeps 7 and -3 as they were.
const StartCase kStartCases[] = {
    {"FreshInstall", std::nullopt, std::nullopt, 0.5f, 0.5f},
    {"BothStored", 0.2f, 0.9f, 0.2f, 0.9f},
    {"SilenceChosenOnPurpose", 0.f, 0.f, 0.f, 0.f},
    {"OnlyTheMusicStored", 1.f, std::nullopt, 1.f, 0.5f},
    {"OutOfRangeValues", 7.f, -3.f, 1.f, 0.f},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

class SliderStart : public Settings, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SliderStart, SlidersStartFromTheStoredVolumesOrHalfWay) {
    const StartCase& c = GetParam();
    // The values must be stored before the menu loads, because its start is what reads them.
    if (c.music) engine.store().setFloat("voluemvalue", *c.music);
    if (c.sfx) engine.store().setFloat("Sfxvalue", *c.sfx);
    loadMenu();
    step();
    EXPECT_FLOAT_EQ(musicSlider().value(), c.musicShown);
    EXPECT_FLOAT_EQ(sfxSlider().value(), c.sfxShown);
    EXPECT_FLOAT_EQ(menuMusic().volume(), c.musicShown);
    EXPECT_FLOAT_EQ(clickSound().volume(), c.sfxShown);
    // Starting reads the store; it writes nothing.
    EXPECT_EQ(stored("voluemvalue"), c.music);
    EXPECT_EQ(stored("Sfxvalue"), c.sfx);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Menu, SliderStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Settings, MovingASliderChangesTheVolumeAtOnceButStoresNothing) {
    loadMenu();
    step();
    openSettings();
    musicSlider().setValue(0.3f);
    sfxSlider().setValue(0.8f);
    step();
    EXPECT_FLOAT_EQ(menuMusic().volume(), 0.3f);
    EXPECT_FLOAT_EQ(clickSound().volume(), 0.8f);
    EXPECT_TRUE(menuMusic().isPlaying());
    EXPECT_EQ(stored("voluemvalue"), std::nullopt);
    EXPECT_EQ(stored("Sfxvalue"), std::nullopt);
    // Leaving the menu without closing the settings keeps nothing.
    loadMenu();
    step();
    EXPECT_FLOAT_EQ(musicSlider().value(), 0.5f);
    EXPECT_FLOAT_EQ(sfxSlider().value(), 0.5f);
}

TEST_F(Settings, ClosingTheSettingsStoresBothVolumesAndTheNextMenuShowsThem) {
    loadMenu();
    step();
    openSettings();
    EXPECT_TRUE(engine.ads().bottomLeftShown());
    // The two values differ from each other and from the default 0.5, so swapped keys or a
    // fallback would show up below.
    musicSlider().setValue(0.25f);
    sfxSlider().setValue(0.75f);
    step();
    closeSettings();
    EXPECT_FALSE(engine.ads().bottomLeftShown());
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"add off"});
    EXPECT_EQ(stored("voluemvalue"), 0.25f);
    EXPECT_EQ(stored("Sfxvalue"), 0.75f);
    EXPECT_EQ(activePanels(), std::vector<std::string>{"Canvas/MainmenuPanel"});
    loadMenu();
    step();
    EXPECT_FLOAT_EQ(musicSlider().value(), 0.25f);
    EXPECT_FLOAT_EQ(sfxSlider().value(), 0.75f);
    EXPECT_FLOAT_EQ(menuMusic().volume(), 0.25f);
    EXPECT_FLOAT_EQ(clickSound().volume(), 0.75f);
}

TEST_F(Settings, TheVolumesStayReadableThroughTheRegistrationAfterTheMenuIsLeft) {
    loadMenu();
    step();
    openSettings();
    musicSlider().setValue(0.4f);
    sfxSlider().setValue(0.6f);
    load(kSplash);
    // The registration still hands out the controller of the menu that was left, while live()
    // tells that its scene is gone.
    MenuController* left = MenuController::Intance.get();
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(MenuController::Intance.live());
    ASSERT_NE(left->MusicSlider, nullptr);
    EXPECT_FLOAT_EQ(left->MusicSlider->value(), 0.4f);
    EXPECT_FLOAT_EQ(left->SfxSlider->value(), 0.6f);
    // Registered at creation: the next menu replaces it before any start step runs.
    loadMenu();
    // From here on the old pointer is only compared, not followed.
    EXPECT_NE(MenuController::Intance.get(), left);
    EXPECT_TRUE(MenuController::Intance.live());
    step();
    // The settings were never closed, so 0.4 was not stored and the new menu starts at 0.5 again.
    EXPECT_FLOAT_EQ(MenuController::Intance.get()->MusicSlider->value(), 0.5f);
}

TEST_F(Settings, AMenuWithoutSlidersOrSoundsWarnsAndCarriesOn) {
    auto& s = newScene("MainMenu", kMenu);
    GameObject& o = s.createObject("Menu");
    auto& m = o.addComponent<MenuController>();
    GameObject& panel = s.createObject("SettingPanel");
    // SettingPanel is the one part that is set, so it is not among the warnings expected below.
    m.SettingPanel = &panel;
    begin();
    step(2);
    m.Setting();
    m.Backsetting();
    m.LevelSelection("level2");
    runFor(3);
    EXPECT_EQ(MenuController::levelNo, 2);
    // This "2" is the scene to load, not the level: the walkthrough picks level1 and requests "2"
    // as well.
    EXPECT_EQ(engine.loadRequests(), std::vector<std::string>{"2"});
    EXPECT_FALSE(engine.store().hasKey("voluemvalue"));
    for (const char* what : {"MusicSlider", "SfxSlider", "MenuMusic", "click", "MainmenuPanel",
                             "LevelPanel", "LoadingPanel"})
        EXPECT_TRUE(engine.warnings().contains(std::string("missing ") + what)) << what;
}

TEST_F(Settings, AFreshInstallStartsHalfWayWhateverTheSceneSet) {
    auto& s = newScene("MainMenu", kMenu);
    auto& m = s.createObject("Menu").addComponent<MenuController>();
    GameObject& sliders = s.createObject("Sliders");
    auto& music = sliders.addComponent<Slider>();
    // This value stands for one saved in the scene. With no stored music volume, the start
    // overwrites it with 0.5.
    music.setValue(0.9f);
    m.MusicSlider = &music;
    GameObject& sound = s.createObject("MenuMusic");
    auto& source = sound.addComponent<AudioSource>();
    m.MenuMusic = &source;
    // Storing one volume must not make the other count as stored.
    engine.store().setFloat("Sfxvalue", 0.1f);
    begin();
    step();
    EXPECT_FLOAT_EQ(music.value(), 0.5f);
    EXPECT_FLOAT_EQ(source.volume(), 0.5f);
}

}  // namespace
}  // namespace fw::test
