#include "platform/render/gait.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/render/on_screen.h"

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kThigh = 0.45f, kShin = 0.45f;  // the rig's bones, hip to knee to sole
constexpr float kTurnRate = 10.f;               // radians per second the rig turns at most
constexpr float kJump = 1.f;                    // metres in one frame that no walker covers

float wrap(float a) {
    return std::remainder(a, 2 * kPi);
}

Quat yaw(float a) {
    return glm::angleAxis(a, Vec3(0, 1, 0));
}

Quat pitch(float a) {
    return glm::angleAxis(a, Vec3(1, 0, 0));
}

// The step's length for a walking speed, metres: longer strides as it hurries, within reach.
float strideFor(float speed) {
    return std::clamp(0.35f + 0.2f * speed, 0.35f, 0.95f);
}

}  // namespace

void Gait::describe(Describer<Gait>& d) {
    d.field("hipHeight", &Gait::hipHeight).field("swingsArms", &Gait::swingsArms);
}

void Gait::findParts() {
    hips_ = object().findChild("Hips");
    if (!hips_) return;
    torso_ = hips_->findChild("Torso");
    head_ = hips_->findChild("Head");
    arms_ = {hips_->findChild("ArmL"), hips_->findChild("ArmR")};
    const char* names[] = {"LegL", "LegR"};
    for (int i = 0; i < 2; ++i) {
        Leg& l = legs_[size_t(i)];
        l.hip = hips_->findChild(names[i]);
        l.knee = l.hip ? l.hip->findChild("Knee") : nullptr;
        l.side = i == 0 ? -1.f : 1.f;
    }
}

void Gait::awake() {
    findParts();
    const Vec3 f = object().forward();
    facing_ = std::atan2(f.x, f.z);
}

void Gait::lateUpdate() {
    const float dt = time().deltaTime;
    if (!hips_ || dt <= 0) return;
    const Vec3 at = object().position();
    if (!mayBeSeen(scene(), at, 1.5f)) {
        tracking_ = false;  // nothing to draw: the pose waits, and the jump back is not a step
        return;
    }
    if (!tracking_) last_ = at;
    tracking_ = true;
    move(dt);
}

void Gait::move(float dt) {
    const Vec3 at = object().position();
    Vec3 step(at.x - last_.x, 0, at.z - last_.z);
    last_ = at;
    // Put somewhere else by a script: a jump, not a step.
    if (glm::length(step) > kJump) step = Vec3(0.f);
    const float dist = glm::length(step);
    const float speed = dist / dt;
    speed_ += (speed - speed_) * std::min(1.f, dt * 6);
    moving_ += ((speed_ > 0.15f ? 1.f : 0.f) - moving_) * std::min(1.f, dt * 5);
    // Walking, it faces the way it goes; standing, the way its object faces (turned on the spot).
    const Vec3 f = object().forward();
    const float body = std::atan2(f.x, f.z);
    const float aim = speed > 0.1f ? std::atan2(step.x, step.z) : body;
    const float turn = wrap(aim - facing_);
    facing_ = wrap(facing_ + std::clamp(turn, -kTurnRate * dt, kTurnRate * dt));
    // A stride is kept while its foot is planted, so that foot stays put; a new one is taken
    // as the next foot lands. Coming to a stop, it shrinks in place.
    const float wanted = strideFor(speed_) * moving_;
    if (wanted < 0.05f || stride_ < 0.05f) stride_ += (wanted - stride_) * std::min(1.f, dt * 4);
    // The planted foot covers the stride while the object covers it: one cycle is two strides.
    if (stride_ > 0.02f) {
        const float next = std::fmod(phase_ + dist / (2 * stride_), 1.f);
        if (std::floor(2 * next) != std::floor(2 * phase_)) stride_ = std::max(wanted, 0.05f);
        phase_ = next;
    }
    const float stride = stride_;
    hips_->setLocalRotation(yaw(wrap(facing_ - body)));
    // Low enough that the planted foot reaches from half a stride ahead to half behind.
    const float reach = kThigh + kShin - 0.01f, half = stride / 2;
    const float t = float(time().gameTime());
    const float bob = 0.02f * moving_ * (0.5f + 0.5f * std::cos(4 * kPi * phase_));
    const float hipsY = std::sqrt(reach * reach - half * half) - hipHeight - bob;
    const float sway = 0.012f * (1 - moving_) * std::sin(t * 0.9f);
    hips_->setLocalPosition({sway, hipsY, 0});
    poseLegs(stride, 0.12f * moving_, hipsY);
    poseUpper(stride, t);
}

// Each leg's sole goes where the phase puts it, along the way the hips face: planted, it moves
// back by the stride over half a cycle; swinging, forward again, lifted.
void Gait::poseLegs(float stride, float lift, float hipsY) {
    for (size_t i = 0; i < legs_.size(); ++i) {
        const Leg& l = legs_[i];
        if (!l.hip || !l.knee) continue;
        const float psi = std::fmod(phase_ + 0.5f * float(i), 1.f);
        float along = 0, up = 0;
        if (psi < 0.5f) {
            along = stride * (0.5f - 2 * psi);
        } else {
            const float u = 2 * psi - 1, ease = u * u * (3 - 2 * u);
            along = stride * (ease - 0.5f);
            up = lift * std::sin(kPi * u);
        }
        // The sole's place from the hip joint, in the hips' frame: the ground is below the object.
        const float down = hipHeight + hipsY - up;
        const float d =
            std::clamp(std::sqrt(down * down + along * along), 0.05f, kThigh + kShin - 1e-4f);
        const float toward = std::atan2(along, down);
        const float atHip = std::acos(
            std::clamp((kThigh * kThigh + d * d - kShin * kShin) / (2 * kThigh * d), -1.f, 1.f));
        const float atKnee = std::acos(
            std::clamp((kShin * kShin + d * d - kThigh * kThigh) / (2 * kShin * d), -1.f, 1.f));
        const float thigh = toward + atHip, shin = toward - atKnee;
        // Turning about +X swings the bone's lower end back: forward is a negative angle.
        l.hip->setLocalRotation(pitch(-thigh));
        l.knee->setLocalRotation(pitch(thigh - shin));
    }
}

void Gait::poseUpper(float stride, float t) {
    const float swing = std::sin(2 * kPi * phase_) * stride * 0.7f;
    for (size_t i = 0; i < arms_.size() && swingsArms; ++i) {
        if (!arms_[i]) continue;
        const float side = i == 0 ? -1.f : 1.f;
        // Each arm swings with the other side's leg; standing, a slow sway.
        const float a =
            (i == 0 ? swing : -swing) + (1 - moving_) * 0.04f * std::sin(t * 1.3f + side);
        arms_[i]->setLocalRotation(pitch(-a) * glm::angleAxis(side * 0.07f, Vec3(0, 0, 1)));
    }
    if (torso_) torso_->setLocalRotation(yaw(-0.12f * swing) * pitch(0.025f * std::sin(t * 1.7f)));
    if (head_)
        head_->setLocalRotation(yaw((1 - moving_) * 0.35f * std::sin(t * 0.41f)) *
                                pitch(0.05f * std::sin(t * 0.63f)));
}

}  // namespace fw
