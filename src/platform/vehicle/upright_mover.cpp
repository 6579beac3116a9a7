/*
 * Readies a rigid body for movers that set its motion themselves, and registers them for physics
 * steps until they are destroyed.
 */
#include "platform/vehicle/upright_mover.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"

namespace fw {

UprightMover::~UprightMover() {
    if (world_) world_->removeListener(*this);
}

bool UprightMover::movable() const {
    return body_ && body_->inWorld() && !body_->isKinematic();
}

void UprightMover::setUp() {
    // Both onLoaded and onEnable come here; the flag keeps the listener from being added twice.
    if (setUp_) return;
    setUp_ = true;
    world_ = &scene().system<PhysicsWorld>();
    body_ = object().getComponent<Rigidbody>();
    if (!body_) {
        warnMissing("Rigidbody");
        return;
    }
    body_->setAngularFactor(Vec3(0.f, 1.f, 0.f));
    body_->setFriction(0);
    world_->addListener(*this);
}

}  // namespace fw
