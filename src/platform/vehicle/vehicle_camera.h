#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fw {

template <class T>
class Describer;
class VehicleController;

/// The driving camera: follows the driven vehicle (the live VehicleController that went live
/// last) from behind, ChaseCameraDistance back along its heading and ChaseCameraHeight above
/// its origin, looking at a point lookHeight above it. Only the heading is smoothed, so the
/// camera always sits at the distance and height last assigned. In first-person mode it sits at
/// the vehicle's seat and looks where the vehicle looks. It moves its object in the late step;
/// a Camera on the same object (added if missing) draws from there.
class VehicleCamera : public Component {
  public:
    float ChaseCameraDistance = 7.f;
    float ChaseCameraHeight = 3.f;
    float lookHeight = 1.2f;
    float smoothing = 4.f;  // heading catch-up rate per second, 0 snaps

    void setFirstPerson(bool on) { firstPerson_ = on; }
    bool firstPerson() const { return firstPerson_; }
    /// The vehicle followed in the last late step.
    VehicleController* target() const { return target_; }
    /// Moves into place now; the late step does this every frame.
    void follow(double dt);

    static void describe(Describer<VehicleCamera>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;

  private:
    bool firstPerson_ = false;
    VehicleController* target_ = nullptr;
    float yaw_ = 0;
};

/// A chase camera for the walker and the bike: behind `target` along its heading, `distance`
/// back and `height` up, heading smoothed. Adds a Camera to its object like VehicleCamera.
class FollowCamera : public Component {
  public:
    GameObject* target = nullptr;
    float distance = 4.f;
    float height = 2.f;
    float lookHeight = 1.2f;
    float smoothing = 4.f;

    void follow(double dt);
    static void describe(Describer<FollowCamera>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;

  private:
    GameObject* last_ = nullptr;
    float yaw_ = 0;
};

}  // namespace fw
