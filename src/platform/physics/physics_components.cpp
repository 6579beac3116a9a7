/*
 * Enters the five physics component classes in the global class registry, each under the name of
 * its type.
 */
#include "platform/physics/physics_components.h"

#include "platform/core/class_info.h"

namespace fw {

void registerPhysicsComponents() {
    auto& r = ClassRegistry::global();
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<GroundCollider>("GroundCollider");
}

}  // namespace fw
