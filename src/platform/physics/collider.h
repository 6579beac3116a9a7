#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btCollisionObject;
class btCollisionShape;

namespace fw {

template <class T>
class Describer;
class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;

/// What a script's onCollisionEnter receives: the other side of a solid contact that started in
/// the last physics step.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;    // its body, null for static colliders
    Vec3 point{0.f};                   // a contact point, world space
    Vec3 normal{0.f};                  // world space, pointing from the other collider to this one
    Vec3 relativeVelocity{0.f};        // this side's velocity minus the other's, before the step
};

/// A shape that takes part in physics while it is live (enabled, object active in the hierarchy).
///
/// It belongs to the nearest live Rigidbody on its object or an ancestor (a part of that body's
/// compound shape, or, for a trigger, a sensor riding on the body); without one it is static.
/// Triggers report enter, stay and exit; solid colliders report contact start. Only pairs with at
/// least one body in them are reported: static against static never is.
///
/// Leaving the world while overlapping (object deactivated, collider or body switched off):
/// the pairs of that collider are dropped silently, no exit is sent to either side. Coming back
/// while still overlapping gives a new enter (or contact start) in the next step.
///
/// Scene fields are read when the collider enters the world; at run time change them through the
/// setters, which rebuild the shape before the next step.
class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec3 center{0.f};  // shape centre in the object's frame (scaled with the object)

    Collider();
    ~Collider() override;

    void setTrigger(bool trigger);
    void setCenter(const Vec3& c);
    /// The body this collider is part of, null when static or out of the world.
    Rigidbody* attachedRigidbody() const { return body_; }
    /// In the physics world (live and taken in by the world's last sync).
    bool inWorld() const { return id_ != 0; }
    /// The shape's centre in world space.
    Vec3 worldCenter() const;

    template <class T>
    static void describeCollider(Describer<T>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;
    void onTransformChanged() override;

    /// The Bullet shape at the given world scale, centred on the shape's own origin.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;
    /// A plane has no finite centre to move; it sits on the object.
    virtual bool isPlane() const { return false; }
    /// Shape parameters changed: rebuilt before the next physics step.
    void shapeChanged();

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    enum class Mode { None, Static, Part, Rider };

    PhysicsWorld* ensureWorld();

    PhysicsWorld* world_ = nullptr;
    uint32_t id_ = 0;  // pair id while live; a new one each time it goes live
    Mode mode_ = Mode::None;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // static collider or rider
    Vec3 shapeScale_{0.f};
    Vec3 localPos_{0.f};  // pose in the body's frame, for parts and riders
    Quat localRot_{1.f, 0.f, 0.f, 0.f};
    bool dirty_ = false;
    bool shapeDirty_ = true;
};

/// A box of `size` (before the object's scale).
class BoxCollider : public Collider {
  public:
    Vec3 size{1.f};
    void setSize(const Vec3& s);
    static void describe(Describer<BoxCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    void setRadius(float r);
    static void describe(Describer<SphereCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

/// A capsule of total `height` (caps included) along `direction` (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;
    static void describe(Describer<CapsuleCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
};

/// The ground: an infinite plane through the object, facing the object's up axis.
class GroundCollider : public Collider {
  public:
    static void describe(Describer<GroundCollider>& d);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    bool isPlane() const override { return true; }
};

}  // namespace fw

#include "platform/core/class_info.h"

namespace fw {

template <class T>
void Collider::describeCollider(Describer<T>& d) {
    d.template field<bool>("isTrigger", &T::isTrigger).template field<Vec3>("center", &T::center);
}

}  // namespace fw
