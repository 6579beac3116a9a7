#pragma once

#include <vector>

#include "platform/core/scene.h"

namespace fw {

class DrivingControls;
class FollowCamera;
class VehicleCamera;
class VehicleController;

/// The vehicle layer's part of a scene: which vehicle is driven, whether the player's driving
/// controls are up, and the cameras, which follow in the late step.
class VehicleSystem : public SceneSystem {
  public:
    explicit VehicleSystem(Scene&) {}

    void lateUpdate(double dt) override;
    void onUnload() override;

    /// The vehicle that went live last among those on active objects, null when there is none.
    /// A vehicle switched off stays the driven one (the camera keeps following it as it brakes);
    /// it just takes no input.
    VehicleController* driven() const;
    /// A DrivingControls is live: a rig with on-screen driving controls (vehicle or bike) is up.
    bool playerControls() const { return !controls_.empty(); }
    /// The live follow camera aimed at `target`, if any.
    FollowCamera* followCameraOf(const GameObject& target) const;

    void setVehicleLive(VehicleController& v, bool live);
    void setControlsLive(DrivingControls& c, bool live);
    void setCameraLive(VehicleCamera& c, bool live);
    void setFollowCameraLive(FollowCamera& c, bool live);

  private:
    std::vector<VehicleController*> vehicles_;
    std::vector<DrivingControls*> controls_;
    std::vector<VehicleCamera*> cameras_;
    std::vector<FollowCamera*> follows_;
    bool unloaded_ = false;
};

}  // namespace fw
