#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/ui/ui_components.h"
#include "support/scene_fixture.h"

namespace fw::test {

/// The game's own build list, scenes and settings, with the front-end scripts registered.
class FrontFixture : public SceneFixture {
  protected:
    static constexpr int kSplash = 0;
    static constexpr int kMenu = 1;
    static constexpr int kGameplay = 2;

    /// The seven panels of the main menu, as paths.
    static const std::vector<std::string>& menuPanels();

    FrontFixture();

    static std::filesystem::path sourceDir();
    /// Loads a scene of the build list at once; fails the test when it does not load.
    void load(int buildIndex);
    void loadMenu() { load(kMenu); }

    /// The menu panels that are active, in menuPanels() order.
    std::vector<std::string> activePanels() const;
    bool usable(const std::string& path) const { return component<Button>(path).usable(); }
    AudioSource& clickSound() const { return component<AudioSource>("Menu/click"); }
    AudioSource& menuMusic() const { return component<AudioSource>("Menu/MenuMusic"); }
    Slider& musicSlider() const { return component<Slider>("Canvas/SettingPanel/MusicSlider"); }
    Slider& sfxSlider() const { return component<Slider>("Canvas/SettingPanel/SfxSlider"); }
};

}  // namespace fw::test
