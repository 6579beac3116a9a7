#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace fw {

class Collider;
class Rigidbody;
class Script;

/// Steers bodies: called before and after every physics step, lower `physicsOrder` first
/// (autopilots before the movers they steer). Never called after the scene is unloaded.
class PhysicsStepListener {
  public:
    virtual ~PhysicsStepListener() = default;
    virtual void beforePhysicsStep(double dt) = 0;
    virtual void afterPhysicsStep(double /*dt*/) {}
    int physicsOrder = 0;
};

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0;
    Collider* collider = nullptr;
};

struct PhysicsStats {
    uint64_t steps = 0;
    uint64_t triggerEnters = 0, triggerStays = 0, triggerExits = 0, contacts = 0;
    size_t pairs = 0;  // pairs touching after the last step that a script hears of
};

/// The scene's Bullet world. Each fixed step: bring Bullet up to date with the components,
/// run the step listeners, step Bullet once, write dynamic poses back, then compare the
/// touching pairs with the previous step's and dispatch, in this order, trigger exits, trigger
/// enters, trigger stays and contact starts.
///
/// A pair enters in the first step it overlaps, gets one stay in every following step while it
/// still overlaps and one exit in the first step it does not. Events are delivered after the step,
/// never from inside Bullet; before each call both colliders must still be in the world (so both
/// objects exist and are active and both colliders enabled). They go to every script on the
/// collider's object and, for a collider that is part of a body on an ancestor, to every script on
/// the body's object, each once. Disabled scripts on active objects get them too, so a script can
/// switch itself on in response. Only pairs with a script on either side are followed at all, so
/// a script added to an object already overlapping another hears an enter first.
class PhysicsWorld : public SceneSystem {
  public:
    static constexpr float kGravity = 9.81f;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void fixedStep(double dt) override;
    void onUnload() override;

    /// The closest solid collider along the segment (triggers are skipped).
    bool raycast(const Vec3& from, const Vec3& to, RaycastHit* hit = nullptr,
                 const Rigidbody* ignore = nullptr);
    /// The first solid collider met by a ball of `radius` swept along the segment; the hit's
    /// distance is how far the ball's centre got. One the ball starts inside may go unseen.
    bool sphereCast(const Vec3& from, const Vec3& to, float radius, RaycastHit* hit = nullptr,
                    const Rigidbody* ignore = nullptr);

    void addListener(PhysicsStepListener& l);
    void removeListener(PhysicsStepListener& l);

    /// Brings Bullet up to date with the components changed since the last step.
    void sync();

    Scene& scene() const { return *scene_; }
    btDiscreteDynamicsWorld& bullet() const { return *world_; }
    const PhysicsStats& stats() const { return stats_; }
    uint64_t stepCount() const { return stats_.steps; }
    bool unloaded() const { return unloaded_; }
    /// The collider with a pair id, null once it has left the world.
    Collider* colliderById(uint32_t id) const {
        const uint32_t slot = id & kSlotMask;
        return slot < slots_.size() && slots_[slot].id == id ? slots_[slot].collider : nullptr;
    }

    /// Bullet damping that removes per 0.02 s step what drag removes by the game-engine rule
    /// v /= (1 + dt * drag): damping = 1 - (1 + dt * drag)^(-1 / dt).
    static float dampingForDrag(float drag, double dt = Time::kFixedStep);

    // Collision groups: static colliders, bodies, triggers riding on bodies.
    static constexpr int kGroupBody = 1;
    static constexpr int kGroupStatic = 2;
    static constexpr int kGroupRider = 16;
    static constexpr uint32_t kSlotMask = (1u << 20) - 1;
    /// Contact manifolds and collision algorithms pooled by Bullet.
    static constexpr int kPairPool = 256;

  private:
    friend class Collider;
    friend class Rigidbody;

    struct Pair {
        uint64_t key;  // lower id in the high half
        bool trigger;
        Vec3 point;
        Vec3 normal;  // from the higher-id collider towards the lower-id one
        int missing;  // steps a solid pair has been without contact points
    };
    /// Resting boxes lose and regain their contact points from step to step; a solid pair that
    /// lapses for fewer steps than this is still the same contact.
    static constexpr int kContactGrace = 5;
    enum class EventKind { Exit, Enter, Stay, Contact };
    struct Event {
        EventKind kind;
        uint32_t a, b;
        Vec3 point, normal, relativeVelocity;
    };

    // Called by the components.
    void colliderLive(Collider& c);
    void colliderGone(Collider& c);
    void markDirty(Collider& c);
    void colliderDestroyed(Collider& c);
    void bodyLive(Rigidbody& b);
    void bodyGone(Rigidbody& b);
    void bodyTeleported(Rigidbody& b);
    void bodyModeChanged(Rigidbody& b);
    void bodyDestroyed(Rigidbody& b);

    void syncCollider(Collider& c);
    void attach(Collider& c, Rigidbody* body);
    void detach(Collider& c);
    void placeStatic(Collider& c);
    void computeLocalPose(Collider& c, const Rigidbody& b, Vec3& pos, Quat& rot) const;
    void rebuildBody(Rigidbody& b, bool force);
    static btCollisionShape* directShape(const std::vector<Collider*>& parts);
    void removeBodyFromBullet(Rigidbody& b);
    void addBodyToBullet(Rigidbody& b);
    void moveRiders();
    void writeBack();
    void collectPairs();
    static void detectionBounds(const btCollisionObject* o, Vec3& lo, Vec3& hi);
    static bool boundsMet(const btCollisionObject* a, const btCollisionObject* b);
    void diffPairs();
    void dispatch();
    void deliver(const Event& e, uint32_t receiverId, uint32_t otherId, bool flip);
    uint32_t idOf(const btCollisionObject* o, int childIndex) const;
    bool heard(uint32_t id);

    Scene* scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    // Pair ids: slot in the low 20 bits, generation above, so a stale id never matches.
    struct Slot {
        Collider* collider = nullptr;
        uint32_t id = 0;  // 0 while free
        uint32_t generation = 0;
        // Whether a script hears of the collider's pairs, as of a component stamp and a body.
        bool heard = false;
        uint64_t heardAt = 0;
        const Rigidbody* heardBody = nullptr;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Collider*> dirty_;
    std::vector<Rigidbody*> bodies_;  // live bodies, in the order they went live
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<PhysicsStepListener*> listeners_;
    bool listenersSorted_ = true;
    std::vector<Pair> current_, previous_;
    std::array<std::vector<Event>, 4> events_;  // by kind, dispatched in that order
    PhysicsStats stats_;
    bool unloaded_ = false;
};

}  // namespace fw
