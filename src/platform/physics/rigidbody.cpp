/*
 * Mirrors the component's settings into a Bullet body and reads motion and pose back from it. That
 * Bullet body exists from construction on, so drag, friction and turning limits are written to it
 * at once. Mass, gravity and kinematic changes reach it only while the body is in the world;
 * otherwise just the field changes. Joining, leaving and teleporting are handed to the
 * PhysicsWorld, which is looked up once and kept.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

namespace fw {

Rigidbody::Rigidbody() {
    compound_ = std::make_unique<btCompoundShape>();
    // No motion state is given, so poses are read from the body's world transform. The compound is
    // declared before the body and therefore outlives it on destruction.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound_.get());
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(0);  // bodies are told apart from single colliders by this
}

Rigidbody::~Rigidbody() {
    // Runs before the members are destroyed, so the world can still reach the Bullet body here.
    if (world_) world_->bodyDestroyed(*this);
}

void Rigidbody::describe(Describer<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("linearDrag", &Rigidbody::linearDrag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("friction", &Rigidbody::friction_);
}

PhysicsWorld* Rigidbody::ensureWorld() {
    if (!world_) world_ = &scene().system<PhysicsWorld>();
    return world_;
}

void Rigidbody::onLoaded() {
    ensureWorld();
}

void Rigidbody::onEnable() {
    ensureWorld()->bodyLive(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->bodyGone(*this);
}

void Rigidbody::onTransformChanged() {
    if (world_ && inWorld_) world_->bodyTeleported(*this);
}

void Rigidbody::applyProperties() {
    btRigidBody& r = *body_;
    if (isKinematic_) {
        r.setMassProps(0, btVector3(0, 0, 0));
    } else {
        // Bullet takes mass 0 to mean immovable, so a dynamic body keeps at least a tiny mass.
        const float m = std::max(mass_, 1e-3f);
        // Without solid parts there is no shape to compute from, and each axis gets 0.4 of the
        // mass: mass 2 gives 0.8.
        btVector3 inertia(m, m, m);
        // The shape in use: the compound, or the lone collider's own shape.
        if (compound_->getNumChildShapes() > 0)
            r.getCollisionShape()->calculateLocalInertia(m, inertia);
        else
            inertia *= 0.4f;
        r.setMassProps(m, inertia);
    }
    // setMassProps sets or clears the static flag by mass; the kinematic flag is ours.
    int flags = r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(flags);
    // The world-space inertia derives from the values set by setMassProps, so it is refreshed
    // after them.
    r.updateInertiaTensor();
    r.setDamping(PhysicsWorld::dampingForDrag(linearDrag_),
                 PhysicsWorld::dampingForDrag(angularDrag_));
    r.setFriction(friction_);
    r.setAngularFactor(bt::vec(angularFactor_));
    // Bullet gives a body the world's gravity when it is added, unless this flag is set; zero
    // gravity alone would be overwritten then.
    int bodyFlags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!useGravity_) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    r.setFlags(bodyFlags);
    r.setGravity(useGravity_ && !isKinematic_ ? btVector3(0, -PhysicsWorld::kGravity, 0)
                                              : btVector3(0, 0, 0));
}

void Rigidbody::setMass(float kg) {
    mass_ = kg;
    if (inWorld_) applyProperties();
}

void Rigidbody::setKinematic(bool kinematic) {
    // An unchanged value stops here, which spares the world a mode change.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (world_ && inWorld_) world_->bodyModeChanged(*this);
}

void Rigidbody::setLinearDrag(float drag) {
    linearDrag_ = drag;
    // Bullet sets both dampings in one call, so the angular one is passed again to keep it.
    body_->setDamping(PhysicsWorld::dampingForDrag(linearDrag_),
                      PhysicsWorld::dampingForDrag(angularDrag_));
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    body_->setDamping(PhysicsWorld::dampingForDrag(linearDrag_),
                      PhysicsWorld::dampingForDrag(angularDrag_));
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (inWorld_) applyProperties();
}

void Rigidbody::setFriction(float friction) {
    friction_ = friction;
    body_->setFriction(friction);
}

void Rigidbody::setAngularFactor(const Vec3& factor) {
    angularFactor_ = factor;
    body_->setAngularFactor(bt::vec(factor));
}

Vec3 Rigidbody::velocity() const {
    return bt::vec(body_->getLinearVelocity());
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (isKinematic_) return;
    body_->setLinearVelocity(bt::vec(v));
    // Bullet does not move a sleeping body, so it is woken for the new velocity to take effect.
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return bt::vec(body_->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (isKinematic_) return;
    body_->setAngularVelocity(bt::vec(w));
    body_->activate(true);
}

void Rigidbody::addForce(const Vec3& newtons) {
    if (isKinematic_) return;
    // Forces add up until Bullet clears them after stepping, so a steady push has to be repeated
    // every step.
    body_->applyCentralForce(bt::vec(newtons));
    body_->activate(true);
}

void Rigidbody::addImpulse(const Vec3& newtonSeconds) {
    if (isKinematic_) return;
    // Changes the velocity immediately by impulse over mass: 10 on a body of mass 2 adds 5, which
    // velocity() already shows before the next step.
    body_->applyCentralImpulse(bt::vec(newtonSeconds));
    body_->activate(true);
}

Vec3 Rigidbody::position() const {
    // Outside the world the Bullet transform is not kept up with the object, so the object's own
    // pose answers.
    return inWorld_ ? bt::vec(body_->getWorldTransform().getOrigin()) : object().position();
}

Quat Rigidbody::rotation() const {
    return inWorld_ ? bt::quat(body_->getWorldTransform().getRotation()) : object().rotation();
}

}  // namespace fw
