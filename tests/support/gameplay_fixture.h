#pragma once

#include <string>

#include "front/MenuController.h"
#include "front/TracktorSelection.h"
#include "gameplay/GamePlayController.h"
#include "platform/audio/audio_source.h"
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
    AudioSource& sound(const std::string& path) const { return component<AudioSource>(path); }
};

}  // namespace fw::test
