/*
 * Keeps an object's place in the hierarchy, its pose and its components. The local position,
 * rotation and scale are what is stored; the world matrix, its inverse and the world rotation are
 * caches filled on first read. Pose setters write local values, call poseChanged to drop the
 * caches here and below, and then transformChanged, so components told of the move read fresh
 * world values. setWorldPoseQuietly leaves out that last call.
 */
#include "platform/core/game_object.h"

#include "platform/core/scene.h"

namespace fw {

GameObject::GameObject(Scene& scene, std::string name, GameObject* parent)
    : scene_(&scene), name_(std::move(name)), parent_(parent) {}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    scene_->onActivationChanged(*this);
}

// Looks at direct children only; among equal names the first in child order wins.
GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void GameObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    poseChanged();
    transformChanged();
}

void GameObject::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    poseChanged();
    transformChanged();
}

void GameObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    poseChanged();
    transformChanged();
}

Mat4 GameObject::worldMatrix() const {
    if (!worldValid_) {
        // Read from the right: scale, then turn, then move. With scale 2, no turn and position (1,
        // 0, 0), the local point (1, 0, 0) lands at (3, 0, 0).
        const Mat4 local = glm::translate(Mat4(1.f), localPosition_) *
                           glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.f), localScale_);
        // Asking the parent fills its cache too, which keeps the rule poseChanged relies on: a
        // known pose has known ones above it.
        world_ = parent_ ? parent_->worldMatrix() * local : local;
        worldValid_ = true;
    }
    return world_;
}

Vec3 GameObject::position() const {
    return parent_ ? Vec3(parent_->worldMatrix() * Vec4(localPosition_, 1.f)) : localPosition_;
}

Mat4 GameObject::worldInverse() const {
    if (!inverseValid_) {
        // Needs scales without a zero here and above, as a flattened matrix has no inverse.
        worldInverse_ = glm::inverse(worldMatrix());
        inverseValid_ = true;
    }
    return worldInverse_;
}

Quat GameObject::rotation() const {
    if (!rotationValid_) {
        // Built from rotations alone, so scale in the hierarchy does not enter into it.
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationValid_ = true;
    }
    return worldRotation_;
}

void GameObject::setPosition(const Vec3& p) {
    // Under an unturned, unscaled parent at (5, 0, 0), the world point (7, 0, 0) is stored as (2,
    // 0, 0).
    localPosition_ = parent_ ? Vec3(parent_->worldInverse() * Vec4(p, 1.f)) : p;
    poseChanged();
    transformChanged();
}

void GameObject::setRotation(const Quat& q) {
    // Undoes the parent's turn, so that parent rotation times local rotation gives q again.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    poseChanged();
    transformChanged();
}

void GameObject::setWorldPoseQuietly(const Vec3& p, const Quat& q) {
    localPosition_ = parent_ ? Vec3(parent_->worldInverse() * Vec4(p, 1.f)) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    poseChanged();
}

void GameObject::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (!parent_) {
        // A quarter turn about Y through the origin takes (1, 0, 0) to (0, 0, -1). The axis must
        // not have zero length, since it is normalized above.
        localPosition_ = point + turn * (localPosition_ - point);
        localRotation_ = glm::normalize(turn * localRotation_);
    } else {
        // The parent's pose once: each look walks the whole chain up.
        const Mat4 pm = parent_->worldMatrix();
        const Quat pr = parent_->rotation();
        const Vec3 pos = point + turn * (Vec3(pm * Vec4(localPosition_, 1.f)) - point);
        const Quat rot = turn * (pr * localRotation_);
        localPosition_ = Vec3(parent_->worldInverse() * Vec4(pos, 1.f));
        localRotation_ = glm::normalize(glm::inverse(pr) * rot);
    }
    poseChanged();
    transformChanged();
}

// Stops at an object with nothing cached, so repeated moves without a read in between do not walk
// the subtree again.
void GameObject::poseChanged() {
    // A pose is only ever known below a known one, so below an unknown one nothing is known.
    if (!worldValid_ && !inverseValid_ && !rotationValid_) return;
    worldValid_ = inverseValid_ = rotationValid_ = false;
    for (GameObject* ch : children_) ch->poseChanged();
}

void GameObject::transformChanged() {
    // Disabled components and inactive objects are told too. A handler must not add a component to
    // this object, as that could move the vector under this loop.
    for (auto& c : components_) c->onTransformChanged();
    for (GameObject* ch : children_) ch->transformChanged();
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, const ClassInfo& info) {
    // Owner and info are set before the scene hears of the component, because scene() and
    // className() read them. Only the address of info is kept, so it must outlive the component.
    c->owner_ = this;
    c->info_ = &info;
    components_.push_back(std::move(c));
    Component& ref = *components_.back();
    scene_->componentAdded(*this, ref);
    return ref;
}

}  // namespace fw
