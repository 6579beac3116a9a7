#pragma once

#include <string>
#include <string_view>

#include "platform/core/class_info.h"
#include "platform/core/registration.h"
#include "platform/core/script.h"

namespace fw {
class AudioSource;
class Slider;
}  // namespace fw

/// The main menu: its panels, the two volume sliders, the outside links, quitting, and the
/// choice of a level, which loads the gameplay scene behind the loading panel.
class MenuController : public fw::Script {
  public:
    static inline fw::Registration<MenuController> Intance;
    /// The level being played, 1 to 10 once chosen; outlives every scene.
    static inline int levelNo = 0;

    fw::GameObject* MainmenuPanel = nullptr;
    fw::GameObject* vehicleSelectionPanel = nullptr;
    fw::GameObject* ModePanel = nullptr;
    fw::GameObject* LevelPanel = nullptr;
    fw::GameObject* SettingPanel = nullptr;
    fw::GameObject* ExitPanel = nullptr;
    fw::GameObject* LoadingPanel = nullptr;
    fw::Slider* MusicSlider = nullptr;
    fw::Slider* SfxSlider = nullptr;
    fw::AudioSource* MenuMusic = nullptr;
    fw::AudioSource* click = nullptr;

    void awake() override;
    void start() override;
    void update() override;

    void Play();
    void Setting();
    void Backsetting();
    void Exit();
    void Yes();
    void No();
    void RateUs();
    void MoreGames();
    void Privacy();
    void BackSelection();
    void Select();
    void Backmode();
    void Mode1();
    void mode2();
    void unlockall();
    void Backlevel();
    void LevelSelection(const std::string& text);

    /// The level number a level button's text names ("level1" ... "level10", ignoring case and
    /// surrounding white space), or 0 when it names none.
    static int levelFromText(const std::string& text);
    /// RFC 3986 percent-encoding of everything but the unreserved characters.
    static std::string percentEncode(const std::string& text);

    static void describe(fw::Describer<MenuController>& d);

  private:
    fw::Routine load_Loading();
    void playClick();
    void switchPanel(fw::GameObject* const& from, fw::GameObject* const& to);
    void startVolume(fw::Slider* const& slider, std::string_view key,
                     fw::AudioSource* const& source);
    void storeVolume(fw::Slider* const& slider, std::string_view key);
    /// Opens base + path + "?id=" + the encoded identifier, both taken from the settings.
    void openStorePage(const char* path, const char* idKey);
    void openAddress(const std::string& url, const char* what);
};
