/*
 * Places two kinds of camera: one behind or inside the vehicle the VehicleSystem reports as
 * driven, the other behind any chosen object. Both make sure their object has a Camera and sign on
 * with the VehicleSystem while enabled. Each call of follow() moves the camera once, and both
 * share the same chase step, keeping their own smoothed yaw between calls.
 */
#include "platform/vehicle/vehicle_camera.h"

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/follow_math.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw {
namespace {

void ensureCamera(GameObject& o) {
    if (o.getComponent<Camera>()) return;
    // The Camera class may have no class info yet, so it is registered before one is added.
    if (!ClassInfoOf<Camera>::info) registerRenderComponents();
    o.addComponent<Camera>();
}

/// Puts `cam` behind `target` on the smoothed heading and aims it.
void chase(GameObject& cam, const GameObject& target, float& yaw, bool snap, float distance,
           float height, float lookHeight, float smoothing, double dt) {
    // A target pointing straight up has no heading; the last yaw is kept then.
    const float want = follow::yawOf(target.forward(), yaw);
    // Wrapping turns the short way round: from 170 to -170 degrees the raw difference is -340, the
    // wrapped one 20. A smoothing of 0 or less follows rigidly.
    yaw = snap ? want : yaw + follow::wrap(want - yaw) * follow::approach(smoothing, dt);
    const Vec3 base = target.position();
    const Vec3 pos = base - follow::yawDir(yaw) * distance + Vec3(0.f, height, 0.f);
    cam.setPosition(pos);
    // Aims from the new position at a point lookHeight above the target's origin, so pos must be
    // settled first.
    cam.setRotation(follow::lookRotation(base + Vec3(0.f, lookHeight, 0.f) - pos));
}

}  // namespace

void VehicleCamera::describe(Describer<VehicleCamera>& d) {
    d.field("ChaseCameraDistance", &VehicleCamera::ChaseCameraDistance)
        .field("ChaseCameraHeight", &VehicleCamera::ChaseCameraHeight)
        .field("lookHeight", &VehicleCamera::lookHeight)
        .field("smoothing", &VehicleCamera::smoothing)
        .field("firstPerson", &VehicleCamera::firstPerson_);
}

void VehicleCamera::onLoaded() {
    ensureCamera(object());
}

void VehicleCamera::onEnable() {
    ensureCamera(object());
    scene().system<VehicleSystem>().setCameraLive(*this, true);
}

void VehicleCamera::onDisable() {
    if (auto* s = scene().findSystem<VehicleSystem>()) s->setCameraLive(*this, false);
}

void VehicleCamera::follow(double dt) {
    const VehicleSystem* s = scene().findSystem<VehicleSystem>();
    VehicleController* v = s ? s->driven() : nullptr;
    if (!v) return;
    // A new vehicle is joined at once rather than swept to across the farm.
    const bool snap = v != target_;
    // Remembered in first person too, so only a change of vehicle snaps, not a change of view.
    target_ = v;
    const GameObject& t = v->object();
    if (firstPerson_) {
        object().setPosition(v->seatPosition());
        object().setRotation(t.rotation());
        // Keeps the chase heading current, so leaving first person starts behind the vehicle
        // instead of swinging round from an old yaw.
        yaw_ = follow::yawOf(t.forward(), yaw_);
        return;
    }
    chase(object(), t, yaw_, snap, ChaseCameraDistance, ChaseCameraHeight, lookHeight, smoothing,
          dt);
}

void FollowCamera::describe(Describer<FollowCamera>& d) {
    d.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("smoothing", &FollowCamera::smoothing);
}

void FollowCamera::onLoaded() {
    ensureCamera(object());
}

void FollowCamera::onEnable() {
    ensureCamera(object());
    scene().system<VehicleSystem>().setFollowCameraLive(*this, true);
}

void FollowCamera::onDisable() {
    if (auto* s = scene().findSystem<VehicleSystem>()) s->setFollowCameraLive(*this, false);
}

void FollowCamera::follow(double dt) {
    // Without a target the camera stays put and last_ is kept, so getting the same target back
    // glides and a different one snaps.
    if (!target) return;
    const bool snap = target != last_;
    last_ = target;
    chase(object(), *target, yaw_, snap, distance, height, lookHeight, smoothing, dt);
}

}  // namespace fw
