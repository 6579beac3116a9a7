#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fw {

class Scene;

/// An object of a scene: name, tag, active flag, place in the hierarchy, transform, components.
/// It is active in the hierarchy when it and all its ancestors are active; only then do its
/// scripts run, its colliders take part in physics and its renderers draw.
class GameObject {
  public:
    /// The tag of an object whose scene data gives none.
    static constexpr std::string_view kUntagged = "Untagged";

    GameObject(Scene& scene, std::string name, GameObject* parent);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// The names from the root down, joined by '/'.
    std::string path() const;
    Scene& scene() const { return *scene_; }
    /// Position in the scene's creation order.
    size_t sceneIndex() const { return sceneIndex_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    /// The child at index i, or null past the end.
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// This object is `root` or lies somewhere below it.
    bool isWithin(const GameObject& root) const {
        for (const GameObject* p = this; p; p = p->parent_)
            if (p == &root) return true;
        return false;
    }
    GameObject* findChild(std::string_view name) const;

    // Transform. Rotations are unit quaternions; world values are derived from the parents.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Mat4 worldMatrix() const;
    /// The inverse of worldMatrix(): world points into this object's space.
    Mat4 worldInverse() const;
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    /// Turns the object about an axis through a world point; position and orientation both turn.
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    /// For systems that mirror simulated motion: sets the world pose without telling the
    /// components, so physics does not hear its own writes as teleports.
    void setWorldPoseQuietly(const Vec3& p, const Quat& q);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth first, this object included; inactive descendants count too.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (T* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    /// The component on this object or the nearest ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Attaches a component; the scene calls its lifecycle like any loaded one.
    Component& addComponent(std::unique_ptr<Component> c, const ClassInfo& info);
    template <class T>
    T& addComponent();

  private:
    friend class Scene;
    void transformChanged();
    // Forgets the world pose of this object and everything below it.
    void poseChanged();

    Scene* scene_;
    std::string name_;
    std::string tag_{kUntagged};
    GameObject* parent_;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    // The world pose, worked out when first asked for after a change here or above.
    mutable Mat4 world_{1.f}, worldInverse_{1.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable bool worldValid_ = false, inverseValid_ = false, rotationValid_ = false;
    size_t sceneIndex_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = false;
};

}  // namespace fw

#include "platform/core/class_info.h"

namespace fw {

template <class T>
T& GameObject::addComponent() {
    const ClassInfo* info = ClassInfoOf<T>::info;
    return static_cast<T&>(addComponent(std::make_unique<T>(), *info));
}

}  // namespace fw
