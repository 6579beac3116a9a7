#pragma once

#include <string>

#include "front/MenuController.h"
#include "front/TracktorSelection.h"
#include "gameplay/GamePlayController.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_components.h"
#include "support/scene_fixture.h"

namespace fw::test {

/// The game's real scenes: a level is reached the way a player reaches it, through the menu.
class GameplayFixture : public SceneFixture {
  protected:
    GameplayFixture();

    /// Opens the main menu, chooses the vehicle and the level, and loads the gameplay scene;
    /// returns before its first frame.
    void openLevel(int level, int vehicle);
    /// The same, with the menu's music and effects sliders set first.
    void openLevel(int level, int vehicle, float music, float effects);
    void loadOrFail(int buildIndex);

    GamePlayController& controller() const;
    bool live(const std::string& path) const { return object(path).activeInHierarchy(); }
    /// On screen for the player: painted and not hidden by a panel or overlay (UiView).
    bool drawn(const std::string& path) const;
    /// Both on screen's paint list, `over` painted after `under`.
    bool paintedOver(const std::string& over, const std::string& under) const;
    bool press(const std::string& path) { return component<Button>(path).click(); }
    const std::string& text(const std::string& path) const { return component<Text>(path).text; }
    AudioSource& sound(const std::string& path) const { return component<AudioSource>(path); }
    bool requested(const std::string& request) const;
};

}  // namespace fw::test
