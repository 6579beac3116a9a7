#pragma once

// Where a point stands among the solid shapes of a scene, worked out from each collider's own
// settings and its object's pose (not through the physics layer), for tests that ask whether a
// camera was inside something.

#include <string>

#include "platform/core/math.h"

namespace fw {
class GameObject;
class Scene;
}  // namespace fw

namespace fw::test {

/// The path of a live solid collider (not a trigger) that `point` lies inside, by more than
/// `margin`; "" when there is none. The ground counts as solid below its plane.
std::string solidAt(const Scene& scene, const Vec3& point, float margin = 0.01f);

/// Whether the segment from `a` to `b` passes through the box drawn by `boxObject` (its unit
/// cube under its world pose).
bool segmentCrossesBox(const GameObject& boxObject, const Vec3& a, const Vec3& b);

}  // namespace fw::test
