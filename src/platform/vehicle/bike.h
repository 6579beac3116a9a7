#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/vehicle/drive_command.h"
#include "platform/vehicle/upright_mover.h"

namespace fw {

template <class T>
class Describer;

/// The motorbike: a Rigidbody with colliders on the same object, ridden along its heading with
/// the axes "throttle", "brake" and "steer" with "steerKeys" (or by the autopilot). It is an arcade
/// ride: the forward speed is the body's, raised or lowered each step, sideways slip is removed and
/// it turns at a rate that grows with speed. It stays upright (only yaw is free, friction 0). It
/// reads input only while its rig's `controls` are up; made kinematic it freezes where it is.
class Bike : public UprightMover {
  public:
    float maxSpeed = 11.f;     // m/s
    float reverseSpeed = 2.f;  // m/s
    float acceleration = 4.f;  // m/s²
    float brakeDeceleration = 8.f;
    float rollingResistance = 1.f;
    float turnRate = 70.f;           // degrees per second at full steer, once rolling
    float steerSpeed = 3.f;          // full lock per second
    GameObject* controls = nullptr;  // the riding controls: input counts only while they are up

    /// The command for the coming step only.
    void setAutopilotInput(const DriveCommand& command);
    float forwardSpeed() const;
    /// The steering as turned now, -1 (full left) to 1, eased as the rider turns the bars.
    float steer() const { return steer_; }
    /// Turning radius at full lock and a given speed, metres.
    float turningRadius(float speed) const;

    static void describe(Describer<Bike>& d);

  protected:
    void beforePhysicsStep(double dt) override;

  private:
    DriveCommand autopilot_;
    float steer_ = 0;
};

}  // namespace fw
