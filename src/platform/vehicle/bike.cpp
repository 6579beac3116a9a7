/*
 * Turns one drive command per physics step into the body's linear and yaw velocity. The command
 * comes from the autopilot if it has this step, otherwise from the input axes while the rig's
 * controls are live, otherwise it is full brake. Speed is read back from the body each step, so a
 * collision that slows the body slows the ride; only the eased steer carries over between steps.
 */
#include "platform/vehicle/bike.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_math.h"

namespace fw {

void Bike::describe(Describer<Bike>& d) {
    d.field("maxSpeed", &Bike::maxSpeed)
        .field("reverseSpeed", &Bike::reverseSpeed)
        .field("acceleration", &Bike::acceleration)
        .field("brakeDeceleration", &Bike::brakeDeceleration)
        .field("rollingResistance", &Bike::rollingResistance)
        .field("turnRate", &Bike::turnRate)
        .field("steerSpeed", &Bike::steerSpeed)
        .field("controls", &Bike::controls);
}

void Bike::setAutopilotInput(const DriveCommand& command) {
    autopilot_ = command;
    autopilotCommands();
}

float Bike::forwardSpeed() const {
    if (!body_) return 0;
    return glm::dot(body_->velocity(), body_->rotation() * Vec3(0.f, 0.f, 1.f));
}

// The floors keep the result finite and above zero at a standstill or with no turn rate. At 11 m/s
// and 70 degrees per second it is about 9 m.
float Bike::turningRadius(float speed) const {
    return std::max(0.5f, std::abs(speed)) / glm::radians(std::max(turnRate, 1.f));
}

// Stops at the target instead of overshooting, so braking cannot turn into reversing. `step` must
// not be negative.
static float toward(float value, float target, float step) {
    return value + std::clamp(target - value, -step, step);
}

void Bike::beforePhysicsStep(double dt) {
    if (!movable()) return;
    DriveCommand c{0, 1, 0};  // nobody riding: brake
    if (autopilotThisStep()) {
        c = autopilot_;
    } else if (rigControlsLive(*this, controls)) {
        const Input& in = engine().input();
        // The bike eases every steer in (steerSpeed), keys and stick alike.
        c = {in.axis(axes::kThrottle), in.axis(axes::kBrake),
             in.axis(axes::kSteer) + in.axis(axes::kSteerKeys)};
    }
    const float t = float(dt);
    const Vec3 fwd = follow::yawDir(follow::yawOf(body_->rotation() * Vec3(0.f, 0.f, 1.f)));
    const Vec3 v = body_->velocity();
    float speed = glm::dot(v, fwd);
    float throttle = std::clamp(c.throttle, -1.f, 1.f);
    float brake = std::clamp(c.brake, 0.f, 1.f);
    // Throttle against the motion brakes first: at 3 m/s, throttle -1 becomes brake 1. Within 0.3
    // m/s of standstill it drives straight through zero.
    if ((throttle > 0 && speed < -0.3f) || (throttle < 0 && speed > 0.3f)) {
        brake = std::max(brake, std::abs(throttle));
        throttle = 0;
    }
    if (brake > 0)
        speed = toward(speed, 0, brake * brakeDeceleration * t);
    else if (throttle != 0)
        speed = std::clamp(speed + throttle * acceleration * t, -reverseSpeed, maxSpeed);
    else
        speed = toward(speed, 0, rollingResistance * t);
    steer_ = toward(steer_, std::clamp(c.steer, -1.f, 1.f), steerSpeed * t);
    // No turning on the spot; reversing turns the other way, as a pushed bike does.
    const float grip = std::clamp(std::abs(speed) / 2.f, 0.f, 1.f);
    // At 1 m/s grip is 0.5, so full steer yaws at half of turnRate.
    const float yawRate = steer_ * glm::radians(turnRate) * grip * (speed < 0 ? -1.f : 1.f);
    // The vertical speed is passed through so that falling continues.
    body_->setVelocity(fwd * speed + Vec3(0.f, v.y, 0.f));
    body_->setAngularVelocity(Vec3(0.f, yawRate, 0.f));
}

}  // namespace fw
