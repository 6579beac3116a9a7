#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace fw {

/// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and GroundCollider, by those names.
void registerPhysicsComponents();

}  // namespace fw
