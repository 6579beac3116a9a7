#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace fw {

template <class T>
class Describer;
class Rigidbody;

/// The walking character: a Rigidbody with a capsule collider on the same object, moved by the
/// axes "moveX" and "moveY" relative to its camera's heading (or by the autopilot), turning to
/// face the way it walks. It stays upright (only yaw is free) and slides along walls (its
/// friction is set to 0); gravity keeps it on the ground. It reads input while it is live;
/// frozen (kinematic) it does nothing.
class Walker : public Component, public PhysicsStepListener {
  public:
    float speed = 3.f;             // m/s at full stick
    float acceleration = 15.f;     // m/s², towards the wanted velocity
    float turnSpeed = 540.f;       // degrees per second
    GameObject* camera = nullptr;  // default: a FollowCamera aimed at this walker, else the world

    Walker();
    ~Walker() override;

    /// A move for the coming step only: a world direction and a share of full speed.
    void setAutopilotMove(const Vec3& direction, float amount);
    Rigidbody* body() const { return body_; }

    static void describe(Describer<Walker>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void beforePhysicsStep(double dt) override;

  private:
    void setUp();
    Vec3 playerMove() const;

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    bool setUp_ = false;
    Vec3 autopilotMove_{0.f};
    uint64_t autopilotStep_ = UINT64_MAX;
};

}  // namespace fw
