#pragma once

#include "gameplay/LevelScript.h"

/// The bike screen's pause, home, resume and restart buttons; like the on-foot ones, the game
/// goes on behind the pause panel.
class bikeControls : public LevelScript {
  public:
    fw::GameObject* pause = nullptr;

    void pausebutton();
    void HOMEbutton();
    void RESUMEbutton();
    void RESTARTbutton();
    static void describe(fw::Describer<bikeControls>& d);
};
