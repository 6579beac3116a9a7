#pragma once

#include "platform/services/input.h"

namespace fw {

/// What a driver asks of a vehicle or the bike for one physics step.
struct DriveCommand {
    float throttle = 0;  // -1..1, negative drives backwards
    float brake = 0;     // 0..1
    float steer = 0;     // -1..1 of the lock at the present speed, positive turns right
};

/// The input names the movers read (fed by keyboard, gamepad, on-screen controls or a test).
namespace axes {
inline const InputName kThrottle{"throttle"};  // -1..1
inline const InputName kBrake{"brake"};        // 0..1
inline const InputName kSteer{"steer"};        // -1..1, positive right, as held
// Steering that is all or nothing (keys, on-screen buttons): the mover eases it in and out.
inline const InputName kSteerKeys{"steerKeys"};  // -1, 0 or 1, positive right
inline const InputName kMoveX{"moveX"};          // walker, -1..1 right of the camera
inline const InputName kMoveY{"moveY"};          // walker, -1..1 away from the camera
inline const InputName kLookX{"lookX"};          // on-foot camera, -1..1, positive turns right
}  // namespace axes

/// Eases all-or-nothing steering in and back to centre, as a driver turns a wheel by hand: a
/// tap gives a touch of lock, a held key full lock after `inTime` seconds; letting go (or the
/// other key) brings the wheel back to centre in `outTime`.
class SteerRamp {
  public:
    float update(float held, float inTime, float outTime, double dt);
    float value() const { return value_; }
    void reset() { value_ = 0; }

  private:
    float value_ = 0;
};

namespace buttons {
inline const InputName kHorn{"horn"};
}  // namespace buttons

}  // namespace fw
