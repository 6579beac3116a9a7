#pragma once

// Bullet ray callback that only sees solid colliders; shared by queries and the vehicle wheels.

#include <btBulletDynamicsCommon.h>

namespace fw::bt {

struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
    SolidRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), skip(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || !o->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const btCollisionObject* skip;
    int child = -1;  // compound child hit, -1 when not known
};

}  // namespace fw::bt
