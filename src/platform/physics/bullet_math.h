#pragma once

// Conversions between our glm types and Bullet's; only the physics and vehicle sources see Bullet.

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace fw::bt {

inline btVector3 vec(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 vec(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion quat(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat quat(const btQuaternion& q) {
    return {float(q.w()), float(q.x()), float(q.y()), float(q.z())};
}
inline btTransform pose(const Vec3& p, const Quat& q) {
    return btTransform(quat(q), vec(p));
}

}  // namespace fw::bt
