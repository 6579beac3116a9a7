#pragma once

// Headings and aiming for the movers and cameras. Forward is +Z, right is +X, a positive yaw
// turns right.

#include <cmath>

#include "platform/core/math.h"

namespace fw::follow {

constexpr float kPi = 3.14159265358979f;

/// Heading of a direction in the ground plane, radians; `fallback` when it points straight up.
inline float yawOf(const Vec3& dir, float fallback = 0) {
    return dir.x * dir.x + dir.z * dir.z < 1e-10f ? fallback : std::atan2(dir.x, dir.z);
}

inline Vec3 yawDir(float yaw) {
    return {std::sin(yaw), 0.f, std::cos(yaw)};
}

/// The same angle in (-pi, pi].
inline float wrap(float a) {
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

/// A rotation whose forward axis points along `dir`, without roll.
inline Quat lookRotation(const Vec3& dir) {
    const float len = glm::length(dir);
    if (len < 1e-6f) return Quat(1.f, 0.f, 0.f, 0.f);
    const float pitch = std::asin(std::clamp(-dir.y / len, -1.f, 1.f));
    return glm::angleAxis(yawOf(dir), Vec3(0, 1, 0)) * glm::angleAxis(pitch, Vec3(1, 0, 0));
}

/// The share of the remaining way covered in dt at a given rate per second (1 when rate <= 0).
inline float approach(float rate, double dt) {
    return rate <= 0 ? 1.f : 1.f - std::exp(-rate * float(dt));
}

}  // namespace fw::follow
