#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/vehicle/upright_mover.h"

namespace fw {

template <class T>
class Describer;

/// The walking character: a Rigidbody with a capsule collider on the same object, moved by the
/// axes "moveX" and "moveY" relative to its camera's heading (or by the autopilot), turning to
/// face the way it walks. It stays upright (only yaw is free) and slides along walls (its
/// friction is set to 0); gravity keeps it on the ground. It reads input while it is live;
/// frozen (kinematic) it does nothing.
class Walker : public UprightMover {
  public:
    float speed = 3.f;             // m/s at full stick
    float acceleration = 15.f;     // m/s², towards the wanted velocity
    float turnSpeed = 540.f;       // degrees per second
    GameObject* camera = nullptr;  // default: a FollowCamera aimed at this walker, else the world
    /// The walking controls: player input counts only while they are up (rigControlsLive), so
    /// the character stands still while another rig is up.
    GameObject* controls = nullptr;

    /// A move for the coming step only: a world direction and a share of full speed (tests).
    void setAutopilotMove(const Vec3& direction, float amount);
    /// The heading the sticks are read against: the camera's as the player sees it, radians.
    float viewYaw() const;

    static void describe(Describer<Walker>& d);

  protected:
    void beforePhysicsStep(double dt) override;

  private:
    Vec3 playerMove() const;

    Vec3 autopilotMove_{0.f};
};

}  // namespace fw
