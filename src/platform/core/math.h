#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), as scene files give
/// them.
Quat quatFromEulerDegrees(const Vec3& degrees);
Vec3 eulerDegreesFromQuat(const Quat& q);

}  // namespace fw
