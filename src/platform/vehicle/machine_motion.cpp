/*
 * Turns and leans drawn machine parts in the late step, from how far and how fast the machine has
 * moved. Both scripts ask the scene's one OnScreen before doing any work and return without
 * updating their last position when it says no, so distance covered unseen is added in one go
 * later. Each records its rest pose on its first late update and builds every later pose from
 * that, so rounding errors do not pile up in the parts.
 */
#include "platform/vehicle/machine_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/animator.h"
#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/bike_meshes.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/bike.h"
#include "platform/vehicle/bike_rider.h"

namespace fw {

namespace {

constexpr float kTurn = 6.28318530718f;
constexpr float kAspect = 16.f / 9.f;

// glm stores columns, so m[c][i] gathers row i across the four of them.
Vec4 row(const Mat4& m, int i) {
    return {m[0][i], m[1][i], m[2][i], m[3][i]};
}

}  // namespace

bool OnScreen::sees(const Vec3& centre, float radius) {
    const uint64_t frame = scene_.engine().time().frameCount();
    // The planes are worked out once per frame, by whichever caller comes first; frame_ starts at
    // UINT64_MAX so that the first call counts as a new frame.
    if (frame != frame_) {
        frame_ = frame;
        lists_.update(scene_);
        const Camera* cam = Camera::drawingOf(lists_.of<Camera>());
        camera_ = cam != nullptr;
        if (cam) {
            const Mat4 vp = cam->viewProjection(kAspect);
            const Vec4 w = row(vp, 3);
            for (int i = 0; i < 3; ++i) {
                // A point is inside when -w <= x <= w in clip space, and likewise for y and z, so
                // each row gives two planes: w + row and w - row.
                planes_[2 * i] = w + row(vp, i);
                planes_[2 * i + 1] = w - row(vp, i);
            }
        }
    }
    if (!camera_) return false;
    // The planes are not normalised, so the radius is scaled by the normal's length instead. A
    // sphere is refused only when wholly behind one plane; one just outside a corner may still
    // pass.
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius * glm::length(Vec3(p))) return false;
    return true;
}

void WheelSpin::describe(Describer<WheelSpin>& d) {
    d.field("radius", &WheelSpin::radius).field("clutched", &WheelSpin::clutched);
}

void WheelSpin::lateUpdate() {
    const GameObject* carrier = object().parent();
    if (!carrier || radius <= 0) return;
    if (!placed_) {
        placed_ = true;
        last_ = carrier->position();
        rest_ = object().localRotation();
        // The parent's X axis as seen from the rest pose, because the turn is multiplied on the
        // right of rest_.
        axis_ = glm::inverse(rest_) * Vec3(1, 0, 0);
        return;
    }
    // A wheel's own size, a reel's width: 4 m holds either.
    if (!scene().system<OnScreen>().sees(object().position(), std::max(4.f, 2 * radius))) return;
    const Vec3 now = carrier->position();
    const float travelled = glm::dot(now - last_, carrier->rotation() * Vec3(0, 0, 1));
    // Taken before the clutch test, so distance covered with the drive stopped is dropped, not
    // made up later.
    last_ = now;
    if (clutched) {
        const auto* drive = object().getComponent<Animator>();
        if (!drive || !drive->isLive()) return;
    }
    // Radius 0.5 and 1 m travelled give 2 radians; reversing gives a negative distance and turns
    // it back.
    angle_ = std::fmod(angle_ + travelled / radius, kTurn);
    object().setLocalRotation(rest_ * glm::angleAxis(angle_, axis_));
}

void BikeLean::describe(Describer<BikeLean>& d) {
    d.field("parts", &BikeLean::parts)
        .field("wheels", &BikeLean::wheels)
        .field("steered", &BikeLean::steered)
        .field("wheelRadius", &BikeLean::wheelRadius)
        .field("maxLean", &BikeLean::maxLean)
        .field("leanTime", &BikeLean::leanTime)
        .field("maxSteer", &BikeLean::maxSteer);
}

void BikeLean::capture() {
    placed_ = true;
    last_ = object().position();
    auto among = [](const std::vector<GameObject*>& list, GameObject* p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    for (GameObject* p : parts) {
        if (!p) continue;
        // The wheels and steered lists only mark entries of `parts`; an object missing from
        // `parts` is not posed.
        rest_.push_back(
            {p, p->localPosition(), p->localRotation(), among(wheels, p), among(steered, p)});
        if (auto* r = p->getComponent<BikeRider>()) riders_.push_back(r);
    }
}

void BikeLean::lateUpdate() {
    if (!placed_) capture();
    if (!scene().system<OnScreen>().sees(object().position(), 3.f)) return;
    const Vec3 forward = object().rotation() * Vec3(0, 0, 1);
    const Vec3 now = object().position();
    spin_ = std::fmod(spin_ + glm::dot(now - last_, forward) / std::max(wheelRadius, 0.01f), kTurn);
    last_ = now;
    // Leaning by atan(v w / g) balances the turn's pull at speed v and heading rate w.
    float want = 0;
    if (const auto* body = object().getComponent<Rigidbody>()) {
        const float v = glm::dot(body->velocity(), forward), w = body->angularVelocity().y;
        // At 10 m/s and 0.5 rad/s this is atan(5 / 9.8), about 27 degrees; at 1 rad/s it is about
        // 46, which the default maxLean cuts to 35.
        want = glm::degrees(std::atan(v * w / PhysicsWorld::kGravity));
    }
    want = std::clamp(want, -maxLean, maxLean);
    const float dt = time().deltaTime;
    lean_ += (want - lean_) * (1 - std::exp(-dt / std::max(leanTime, 1e-3f)));
    const Bike* b = object().getComponent<Bike>();
    pose(lean_, b ? b->steer() * maxSteer : 0.f);
}

void BikeLean::pose(float leanDegrees, float steerDegrees) {
    if (!placed_) capture();
    // A positive turn about +Z tips the top towards -X, the left, hence the minus sign.
    const Quat tilt = glm::angleAxis(glm::radians(-leanDegrees), Vec3(0, 0, 1));
    const Quat turn = bike::steering(steerDegrees);
    for (const Rest& r : rest_) {
        Vec3 p = r.position;
        Quat q = r.rotation;
        if (r.steers) {
            p = bike::steered(p, steerDegrees);
            q = turn * q;
        }
        q = tilt * q;
        // Multiplied last, on the right, so the wheel rolls about its own axle however it is
        // steered and leaned.
        if (r.rolls) q = q * glm::angleAxis(spin_, glm::inverse(r.rotation) * Vec3(1, 0, 0));
        r.part->setLocalPosition(tilt * p);
        r.part->setLocalRotation(q);
    }
    for (BikeRider* r : riders_) r->pose(steerDegrees, leanDegrees);
}

}  // namespace fw
