#include "platform/render/grazing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/class_info.h"
#include "platform/render/on_screen.h"

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

// A fraction in [0, 1) from two numbers, the same on every run.
float hash(float a, float b) {
    const float x = std::sin(a * 12.9898f + b * 78.233f) * 43758.5453f;
    return x - std::floor(x);
}

}  // namespace

void Grazing::describe(Describer<Grazing>& d) {
    d.field("roam", &Grazing::roam).field("pace", &Grazing::pace);
}

void Grazing::awake() {
    head_ = object().findChild("Head");
    for (size_t i = 0; i < legs_.size(); ++i)
        legs_[i] = object().findChild("Leg" + std::to_string(i));
    home_ = spot_ = object().localPosition();
    const Vec3 at = object().position();
    seed_ = at.x * 0.37f + at.z * 1.91f;
    until_ = 1 + 4 * hash(seed_, 0.5f);
}

void Grazing::pickSpot() {
    ++picks_;
    const float a = 2 * kPi * hash(seed_, float(picks_)), r = roam * hash(float(picks_), seed_);
    spot_ = home_ + Vec3(std::sin(a) * r, 0, std::cos(a) * r);
    walking_ = true;
}

void Grazing::lateUpdate() {
    const float dt = time().deltaTime;
    if (dt <= 0 || !mayBeSeen(scene(), object().position(), 1.5f)) return;
    const float t = float(time().gameTime());
    if (!walking_ && t >= until_) pickSpot();
    if (walking_) walk(dt);
    // The head goes down to the grass while it stands and comes up as it walks, not at once.
    lowered_ += ((walking_ ? 0.1f : 1.1f) - lowered_) * std::min(1.f, dt * 2);
    pose(t);
}

void Grazing::walk(float dt) {
    const Vec3 at = object().localPosition(), to = spot_ - at;
    const float left = glm::length(to);
    if (left < 0.02f) {
        walking_ = false;
        until_ = float(time().gameTime()) + 3 + 5 * hash(seed_, float(picks_) + 0.25f);
        return;
    }
    const float want = std::atan2(to.x, to.z);
    const float turn = std::remainder(want - heading_, 2 * kPi);
    heading_ += std::clamp(turn, -2.f * dt, 2.f * dt);
    // It sets off once it roughly faces the spot, so it never walks sideways.
    if (std::abs(turn) > 0.5f) return;
    const float step = std::min(left, pace * dt);
    object().setLocalPosition(at + to / left * step);
    stride_ += step;
}

void Grazing::pose(float t) {
    object().setLocalRotation(glm::angleAxis(heading_, Vec3(0, 1, 0)));
    const float swing = walking_ ? 0.45f * std::sin(stride_ * 2 * kPi / 0.5f) : 0.f;
    for (size_t i = 0; i < legs_.size(); ++i)
        if (legs_[i]) {
            // Diagonal pairs step together: front left with back right.
            const float s = (i == 0 || i == 3) ? swing : -swing;
            legs_[i]->setLocalRotation(glm::angleAxis(s, Vec3(1, 0, 0)));
        }
    if (!head_) return;
    // Chewing while the head is down; a look round now and then.
    const float down = lowered_ + (walking_ ? 0.f : 0.06f * std::sin(t * 7.f));
    const float look = walking_ ? 0.f : 0.2f * std::sin(t * 0.5f + seed_);
    head_->setLocalRotation(glm::angleAxis(look, Vec3(0, 1, 0)) *
                            glm::angleAxis(down, Vec3(1, 0, 0)));
}

}  // namespace fw
