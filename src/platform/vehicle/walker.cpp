/*
 * Walks a character by setting its Rigidbody's velocity before each physics step. The wanted move
 * comes from the autopilot if it gave one for this step, else from the player's sticks while the
 * controls are up, else it is zero and the walker slows to a stop.
 */
#include "platform/vehicle/walker.h"

#include <algorithm>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/drive_command.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_math.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw {

void Walker::describe(Describer<Walker>& d) {
    d.field("speed", &Walker::speed)
        .field("acceleration", &Walker::acceleration)
        .field("turnSpeed", &Walker::turnSpeed)
        .field("camera", &Walker::camera)
        .field("controls", &Walker::controls);
}

void Walker::setAutopilotMove(const Vec3& direction, float amount) {
    Vec3 d(direction.x, 0.f, direction.z);
    const float len = glm::length(d);
    // A zero or purely vertical direction has no heading, so it becomes no move instead of a
    // division by zero.
    autopilotMove_ = len > 1e-5f ? d / len * std::clamp(amount, 0.f, 1.f) : Vec3(0.f);
    autopilotCommands();
}

float Walker::viewYaw() const {
    const GameObject* cam = camera;
    if (!cam)
        if (const auto* s = scene().findSystem<VehicleSystem>())
            if (const FollowCamera* f = s->followCameraOf(object())) cam = &f->object();
    return cam ? follow::yawOf(cam->forward()) : 0.f;
}

Vec3 Walker::playerMove() const {
    const Input& in = engine().input();
    const float mx = in.axis(axes::kMoveX), my = in.axis(axes::kMoveY);
    const Vec3 fwd = follow::yawDir(viewYaw());
    // A quarter turn of the heading: forward (0, 0, 1) gives right (1, 0, 0).
    const Vec3 right(fwd.z, 0.f, -fwd.x);
    Vec3 move = right * mx + fwd * my;
    const float len = glm::length(move);
    // Only longer moves are shortened: (1, 1) becomes about (0.71, 0.71), while half stick stays
    // half speed.
    return len > 1 ? move / len : move;
}

void Walker::beforePhysicsStep(double dt) {
    if (!movable()) return;
    Vec3 move(0.f);
    if (autopilotThisStep())
        move = autopilotMove_;
    else if (rigControlsLive(*this, controls))
        move = playerMove();
    const Vec3 v = body_->velocity();
    const Vec3 flat(v.x, 0.f, v.z);
    Vec3 dv = move * speed - flat;
    const float maxDv = acceleration * float(dt);
    // With acceleration 15 and a step of 0.02 s the change is capped at 0.3 m/s, so full speed 3
    // takes ten steps.
    if (glm::length(dv) > maxDv) dv *= maxDv / glm::length(dv);
    // The vertical speed is passed through, so that gravity and falling still work.
    body_->setVelocity(Vec3(flat.x + dv.x, v.y, flat.z + dv.z));
    float w = 0;
    if (glm::length(move) > 0.05f) {
        const float now = follow::yawOf(body_->rotation() * Vec3(0.f, 0.f, 1.f));
        const float turn = follow::wrap(follow::yawOf(move) - now);
        const float maxW = glm::radians(turnSpeed);
        // turn / dt would reach the heading in one step; the cap of 540 degrees per second allows
        // 10.8 degrees in 0.02 s.
        w = std::clamp(turn / float(dt), -maxW, maxW);
    }
    body_->setAngularVelocity(Vec3(0.f, w, 0.f));
}

}  // namespace fw
