#pragma once

#include <set>
#include <string>

#include "front/MenuController.h"
#include "front/TracktorSelection.h"
#include "gameplay/GamePlayController.h"
#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/vehicle/vehicle_camera.h"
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
    /// The sound slots (elements of the controller's `Music`) that are playing.
    std::set<size_t> playingSlots() const;
    /// Plays or stops every sound slot: a known start for what a sequence does to them.
    void setAllSlots(bool playing) const;
    VehicleCamera& camera() const { return component<VehicleCamera>("VehicleCamera"); }
    /// The animator state an object's animation is in.
    std::string state(const std::string& path) const {
        return component<Animator>(path).currentState();
    }
    /// Puts an object on the ground at a world point, then lets physics see it: a move of its
    /// object is a real move for the physics layer, so zones and patches see it arrive.
    void put(GameObject& o, const Vec3& p, int frames = 3) {
        o.setPosition(Vec3(p.x, 0.2f, p.z));
        step(frames);
    }
    /// The i-th of the twenty field patches of a level (row by row).
    std::string patch(int level, int i) const {
        return "Levels/Level" + std::to_string(level) + "/WorkField/Patches/land" +
               std::to_string(i);
    }
};

}  // namespace fw::test
