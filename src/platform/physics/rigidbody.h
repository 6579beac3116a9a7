#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btCompoundShape;
class btRigidBody;

namespace fw {

template <class T>
class Describer;
class Collider;
class PhysicsWorld;

/// A simulated body. Its colliders are the live colliders on its object and on descendants that
/// have no nearer body; together they form one compound shape whose origin (and centre of mass)
/// is the object's origin. A body with one collider at its origin uses that collider's shape
/// as it is, without the compound.
///
/// Dynamic bodies are moved by the simulation, which writes their pose back to the object.
/// A kinematic body stays exactly where its object is and nothing pushes it. Moving the object
/// (or an ancestor) from a script teleports the body there and clears its velocity.
///
/// Drag follows the usual game-engine rule, each step the velocity is divided by (1 + dt * drag);
/// it is handed to Bullet as the damping that gives that same loss per 0.02 s step (see
/// PhysicsWorld::dampingForDrag).
///
/// Switched off (or on an inactive object) it leaves the world; its colliders then count as
/// static ones, or as parts of a body further up.
///
/// Bodies never sleep: the few of them in a level are always driven, and a sleeping body would
/// stop reporting the trigger volumes it stands in.
class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    bool isKinematic() const { return isKinematic_; }
    /// Takes effect at once: made kinematic, the body stops where it is within the current step.
    void setKinematic(bool kinematic);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    float friction() const { return friction_; }
    void setFriction(float friction);
    /// Per world axis: 1 lets the body turn about it, 0 locks it (movers that stay upright).
    void setAngularFactor(const Vec3& factor);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& newtons);
    void addImpulse(const Vec3& newtonSeconds);
    /// The simulated pose (equal to the object's after each step).
    Vec3 position() const;
    Quat rotation() const;

    bool inWorld() const { return inWorld_; }
    PhysicsWorld* world() const { return world_; }
    /// For the vehicle layer (raycast vehicles act on the Bullet body).
    btRigidBody* bulletBody() const { return body_.get(); }
    const std::vector<Collider*>& colliders() const { return parts_; }

    static void describe(Describer<Rigidbody>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;
    void onTransformChanged() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;

    PhysicsWorld* ensureWorld();
    void applyProperties();

    float mass_ = 1.f;
    bool isKinematic_ = false;
    float linearDrag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    float friction_ = 0.5f;
    Vec3 angularFactor_{1.f};

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;  // all parts; Bullet's shape unless one suffices
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> parts_;   // solid colliders, in the compound's child order
    std::vector<Collider*> riders_;  // triggers riding on the body
    Vec3 preStepVelocity_{0.f};      // for the relative velocity of contacts that start in a step
    Vec3 preStepMin_{0.f}, preStepMax_{0.f};  // the shape's bounds where the step tested it
    bool inWorld_ = false;
    bool shapeDirty_ = false;
};

}  // namespace fw
