/*
 * Keeps the process-wide on-screen control scheme, tells the scene's VehicleSystem when a controls
 * object goes live or down, and decides whether player input may reach a mover.
 */
#include "platform/vehicle/driving_controls.h"

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw {
namespace {
int gScheme = DrivingControls::kButtons;  // one player, one screen: a process-wide setting
}

void DrivingControls::SetMobileControlScheme(int scheme) {
    gScheme = scheme;
}
int DrivingControls::mobileControlScheme() {
    return gScheme;
}
void SetMobileControlScheme(int scheme) {
    DrivingControls::SetMobileControlScheme(scheme);
}
int mobileControlScheme() {
    return DrivingControls::mobileControlScheme();
}

// A null controls object counts as down, so the mover gets no player input.
bool rigControlsLive(const Component& mover, const GameObject* controls) {
    return mover.isLive() && controls && controls->activeInHierarchy();
}

void DrivingControls::describe(Describer<DrivingControls>&) {}

void DrivingControls::onEnable() {
    scene().system<VehicleSystem>().setControlsLive(*this, true);
}

// Looks the system up without requiring it: with none there, there is nothing to withdraw from.
void DrivingControls::onDisable() {
    if (auto* s = scene().findSystem<VehicleSystem>()) s->setControlsLive(*this, false);
}

}  // namespace fw
