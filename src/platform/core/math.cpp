/*
 * Converts between Euler angles in degrees and unit quaternions, turning about Z first, then X,
 * then Y.
 */
#include "platform/core/math.h"

namespace fw {

Quat quatFromEulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerDegreesFromQuat(const Quat& q) {
    // Inverse of the Y * X * Z composition above.
    const glm::mat3 m = glm::mat3_cast(q);
    // Rounding can push the sine just past 1, where asin gives NaN.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of X, the Y and Z turns share one axis, so Z is set to 0 and Y takes
        // both: (90, 30, 10) comes back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return glm::degrees(Vec3(x, y, z));
}

}  // namespace fw
