#pragma once

#include "platform/core/component.h"

namespace fw {

template <class T>
class Describer;

/// On the rig object of the on-screen driving controls. While one is live, the player's input
/// (axes "throttle", "brake", "steer", button "horn"; see drive_command.h) drives the driven
/// vehicle; without one the driven vehicle gets no player input and holds its brake.
class DrivingControls : public Component {
  public:
    enum Scheme { kButtons = 0, kSteeringWheel = 2 };

    /// 0: on-screen buttons (left, right, throttle, brake); 2: on-screen steering wheel and
    /// pedals. The on-screen controls read it; keyboard and gamepad work under either.
    static void SetMobileControlScheme(int scheme);
    static int mobileControlScheme();

    static void describe(Describer<DrivingControls>& d);

  protected:
    void onEnable() override;
    void onDisable() override;
};

/// The same, as the scripts call it.
void SetMobileControlScheme(int scheme);
int mobileControlScheme();

/// The one rule by which player input reaches a mover (vehicle, walker or bike): only while the
/// mover is live and `controls`, the controls object of its rig, is active in the hierarchy. A
/// mover without one takes no player input, so a rig that is down never moves.
bool rigControlsLive(const Component& mover, const GameObject* controls);

}  // namespace fw
