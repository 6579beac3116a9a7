/*
 * Turns collider components into Bullet shapes and tells the physics world when one goes live,
 * leaves, moves or changes. Nothing is rebuilt here: setters and transform changes only mark the
 * collider, and the world calls makeShape at its next sync with the object's world scale. The
 * world is looked up once and kept, and its id in id_ tells whether the collider is in it.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

namespace fw {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->colliderDestroyed(*this);
}

PhysicsWorld* Collider::ensureWorld() {
    if (!world_) world_ = &scene().system<PhysicsWorld>();
    return world_;
}

void Collider::onLoaded() {
    ensureWorld();
}

void Collider::onEnable() {
    ensureWorld()->colliderLive(*this);
}

void Collider::onDisable() {
    if (world_) world_->colliderGone(*this);
}

void Collider::onTransformChanged() {
    if (world_ && id_) world_->markDirty(*this);
}

// The flag is set even while the collider is out of the world, so that a shape kept from before is
// rebuilt on its return.
void Collider::shapeChanged() {
    shapeDirty_ = true;
    if (world_ && id_) world_->markDirty(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger) return;
    isTrigger = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    center = c;
    shapeChanged();
}

Vec3 Collider::worldCenter() const {
    return Vec3(object().worldMatrix() * Vec4(isPlane() ? Vec3(0.f) : center, 1.f));
}

void BoxCollider::setSize(const Vec3& s) {
    size = s;
    shapeChanged();
}

void BoxCollider::describe(Describer<BoxCollider>& d) {
    describeCollider(d);
    d.positiveField("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    // Flat boxes (field patches) are legal; Bullet needs a little thickness and a margin below it.
    const Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(0.005f));
    auto box = std::make_unique<btBoxShape>(bt::vec(half));
    const float minHalf = std::min({half.x, half.y, half.z});
    // A size of 10 by 0 by 10 has a least half extent of 0.005 and so a margin of 0.0025; from a
    // half extent of 0.08 up the margin stays at 0.04.
    box->setMargin(std::min(0.04f, minHalf * 0.5f));
    return box;
}

void SphereCollider::setRadius(float r) {
    radius = r;
    shapeChanged();
}

void SphereCollider::describe(Describer<SphereCollider>& d) {
    describeCollider(d);
    d.positiveField("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    return std::make_unique<btSphereShape>(std::max(0.005f, radius * std::max({s.x, s.y, s.z})));
}

void CapsuleCollider::describe(Describer<CapsuleCollider>& d) {
    describeCollider(d);
    d.positiveField("radius", &CapsuleCollider::radius)
        .positiveField("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    const int axis = std::clamp(direction, 0, 2);
    const Vec3 s = glm::abs(scale);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
    const float r = std::max(0.005f, radius * across);
    // Bullet's capsule height leaves out the caps: at scale 1, height 2 and radius 0.5 give a
    // cylinder of 1. Scaled by 3 across the axis only, r is 1.5 and 2 - 3 is clamped to 0, which
    // leaves a sphere.
    const float cylinder = std::max(0.f, height * s[axis] - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void GroundCollider::describe(Describer<GroundCollider>& d) {
    describeCollider(d);
}

std::unique_ptr<btCollisionShape> GroundCollider::makeShape(const Vec3&) const {
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
}

}  // namespace fw
