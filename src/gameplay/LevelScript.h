#pragma once

#include <vector>

#include "platform/core/routine.h"
#include "platform/core/script.h"

class CutSceneController;
class GamePlayController;

/// What the gameplay scene's scripts share: the director and the controller they reach through
/// their registrations, freezing the body they sit on, and the banners around the pause panels.
/// Only in a scene with one of each: the loader checks that (app/game_classes.cpp).
class LevelScript : public fw::Script {
  protected:
    /// The scene's director and controller, registered before any script's start step.
    CutSceneController& director() const;
    GamePlayController& game() const;

    /// Holds (or lets go of) the rigid body on this script's object.
    void freeze(bool frozen);
    /// Switches the animator on o on or off.
    void setAnimator(fw::GameObject* const& o, bool enabled, const char* what = nullptr);

    /// Shows element i of v for `seconds`, then hides it; v is a field, so it outlives the step.
    fw::Routine showElement(const std::vector<fw::GameObject*>& v, size_t i, double seconds);

    // The banners as a pause panel opens, as play goes on again, and on the way home.
    void pauseAds();
    void playAds();
    void homeAds();
    /// Shows a fail panel with the reason that `cause` (a fail zone, the time-out) carries.
    void showFailPanel(fw::GameObject* const& panel, const fw::GameObject* cause);
    /// A pause panel's own steps: shown or hidden with its banners, HOME and RESTART.
    void showPausePanel(fw::GameObject* const& panel, bool shown);
    void goHome();
    void restartLevel();
};
