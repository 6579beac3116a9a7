#include "platform/vehicle/vehicle_camera.h"

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/drive_command.h"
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

struct Aim {
    float distance, height, lookHeight, smoothing;
};

/// The share of the way from `look` to `want` the camera may take without entering a solid.
float clearShare(Scene& scene, const Vec3& look, const Vec3& want, const Rigidbody* ignore) {
    auto* world = scene.findSystem<PhysicsWorld>();
    const float len = glm::length(want - look);
    RaycastHit hit;
    if (!world || len < 1e-4f ||
        !world->sphereCast(look, want, ChaseView::kProbeRadius, &hit, ignore))
        return 1.f;
    return std::clamp(hit.distance / len, 0.f, 1.f);
}

/// The way back from the look point raised by `lift` radians towards straight up, as long.
Vec3 raised(const Vec3& back, float lift) {
    const float flat = glm::length(Vec2(back.x, back.z));
    if (lift <= 0 || flat < 1e-4f) return back;
    const float len = glm::length(back);
    const float e = std::min(std::atan2(back.y, flat) + lift, ChaseView::kMaxElevation);
    return Vec3(back.x, 0.f, back.z) * (len * std::cos(e) / flat) +
           Vec3(0.f, len * std::sin(e), 0.f);
}

struct Lift {
    float angle;  // radians
    float share;  // of the way clear at that angle
};

/// The least lift that leaves kMinShare of the way clear, else the one that leaves the most.
Lift neededLift(Scene& scene, const Vec3& look, const Vec3& back, const Rigidbody* ignore) {
    Lift best{0, -1};
    for (int k = 0; k <= ChaseView::kLiftSteps; ++k) {
        const float angle = float(k) * ChaseView::kLiftStep;
        const float share = clearShare(scene, look, look + raised(back, angle), ignore);
        if (share >= ChaseView::kMinShare) return {angle, share};
        if (share > best.share) best = {angle, share};
    }
    return best;
}

float ease(float from, float to, float rate, bool snap, double dt) {
    return snap ? to : from + (to - from) * follow::approach(rate, dt);
}

/// Puts `cam` on the view's heading behind `target`, in front of anything solid in the way.
void place(GameObject& cam, const GameObject& target, const Rigidbody* ignore, ChaseView& v,
           bool snap, const Aim& aim, double dt) {
    v.distance = ease(v.distance, aim.distance, aim.smoothing, snap || aim.smoothing <= 0, dt);
    v.height = ease(v.height, aim.height, aim.smoothing, snap || aim.smoothing <= 0, dt);
    const Vec3 base = target.position();
    const Vec3 look = base + Vec3(0.f, aim.lookHeight, 0.f);
    const Vec3 back =
        Vec3(0.f, v.height - aim.lookHeight, 0.f) - follow::yawDir(v.yaw) * v.distance;
    Scene& scene = cam.scene();
    const Lift lift = neededLift(scene, look, back, ignore);
    const float rate = lift.angle > v.lift ? ChaseView::kLiftUp : ChaseView::kLiftDown;
    v.lift = ease(v.lift, lift.angle, rate, snap, dt);
    const Vec3 way = raised(back, v.lift);
    const float clear =
        v.lift == lift.angle ? lift.share : clearShare(scene, look, look + way, ignore);
    // In at once, so no frame is drawn from inside a wall; out gently.
    v.reach = clear <= v.reach ? clear : ease(v.reach, clear, ChaseView::kEaseOut, snap, dt);
    cam.setPosition(look + way * v.reach);
    cam.setRotation(follow::lookRotation(-way));
}

/// The heading eased towards the target's own.
void chaseHeading(ChaseView& v, const GameObject& target, bool snap, float smoothing, double dt) {
    const float want = follow::yawOf(target.forward(), v.yaw);
    v.yaw = snap ? want : v.yaw + follow::wrap(want - v.yaw) * follow::approach(smoothing, dt);
}

/// How far behind the vehicle's origin the drawn parts of `o` and its children reach.
float reachBehind(const GameObject& o, const Mat4& toVehicle) {
    float rear = 0;
    const auto* mesh = o.getComponent<MeshRenderer>();
    if (mesh && mesh->enabled()) {
        const Mat4 m = toVehicle * o.worldMatrix();
        for (int c = 0; c < 8; ++c) {
            const Vec4 corner((c & 1) - 0.5f, (c >> 1 & 1) - 0.5f, (c >> 2 & 1) - 0.5f, 1.f);
            rear = std::max(rear, -(m * corner).z);
        }
    }
    for (const GameObject* ch : o.children())
        if (ch->activeSelf()) rear = std::max(rear, reachBehind(*ch, toVehicle));
    return rear;
}

/// How far back the chase view stands: as assigned, or further when a tow would be in the way.
float chaseDistance(const VehicleController& v, float assigned) {
    float rear = 0;
    const Mat4 toVehicle = v.object().worldInverse();
    for (const GameObject* t : v.towed)
        if (t && t->activeInHierarchy()) rear = std::max(rear, reachBehind(*t, toVehicle));
    return rear > 0 ? std::max(assigned, rear + ChaseView::kTowGap) : assigned;
}

const Rigidbody* bodyOf(const GameObject& o) {
    return o.getComponentInParent<Rigidbody>();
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
    // Switched back on (after a cut scene, a new place) it starts where it belongs.
    target_ = nullptr;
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
    target_ = v;
    const GameObject& t = v->object();
    chaseHeading(view_, t, snap, smoothing, dt);
    if (firstPerson_ && v->driverView) {
        object().setPosition(v->seatPosition());
        object().setRotation(v->seatRotation());
        return;
    }
    place(object(), t, v->body(), view_, snap,
          {chaseDistance(*v, ChaseCameraDistance), ChaseCameraHeight, lookHeight, smoothing}, dt);
}

void FollowCamera::describe(Describer<FollowCamera>& d) {
    d.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("smoothing", &FollowCamera::smoothing)
        .field("turnsWithTarget", &FollowCamera::turnsWithTarget)
        .field("turnRate", &FollowCamera::turnRate);
}

void FollowCamera::onLoaded() {
    ensureCamera(object());
}

void FollowCamera::onEnable() {
    ensureCamera(object());
    last_ = nullptr;
    scene().system<VehicleSystem>().setFollowCameraLive(*this, true);
}

void FollowCamera::onDisable() {
    if (auto* s = scene().findSystem<VehicleSystem>()) s->setFollowCameraLive(*this, false);
}

void FollowCamera::follow(double dt) {
    if (!target) return;
    const bool snap = target != last_;
    last_ = target;
    if (turnsWithTarget || snap)
        chaseHeading(view_, *target, snap, smoothing, dt);
    else
        view_.yaw = follow::wrap(view_.yaw + glm::radians(turnRate) * float(dt) *
                                                 engine().input().axis(axes::kLookX));
    place(object(), *target, bodyOf(*target), view_, snap,
          {distance, height, lookHeight, smoothing}, dt);
}

}  // namespace fw
