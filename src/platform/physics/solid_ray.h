#pragma once

// Bullet rays that only see solid colliders; shared by queries and the vehicle wheels.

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

/// A swept shape that only meets solid colliders, skipping one body.
struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    SolidSweep(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestConvexResultCallback(from, to), skip(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || !o->hasContactResponse()) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* skip;
};

/// Vehicle wheel rays that see solid colliders only: a tractor drives over field patches, not on
/// them.
class SolidRaycaster : public btVehicleRaycaster {
  public:
    SolidRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        bt::SolidRay ray(from, to, chassis_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

  private:
    btDynamicsWorld& world_;
    const btCollisionObject* chassis_;
};

}  // namespace fw::bt
