// The physics world: a scene's Bullet world and the trigger and contact events drawn from it.
//
// Assumes: one world per scene, stepped at the fixed rate by the frame loop; colliders and
// bodies tell it when they go live, change, move by hand or go (the components' side below),
// and are destroyed only through it; nothing else adds to or removes from the Bullet world.
// Does: each step brings changed colliders and bodies into Bullet (a lone collider at its
// body's origin is the body's shape, several make a compound), runs the step listeners, steps
// Bullet once and writes dynamic poses back; then it collects the pairs that touch and that a
// script would hear of, compares them with the last step's by pair id, and buffers the exits,
// enters, stays and contact starts, which it delivers after the step.
// Guarantees: no event is delivered from inside Bullet; before each delivery both colliders
// are looked up again by id (slot plus generation), so a collider gone or reused in between
// gets nothing; a solid pair that loses its contact points for fewer than kContactGrace steps
// is still the same contact; an unloaded world steps and delivers nothing.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/game_object.h"
#include "platform/core/script.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/solid_ray.h"

namespace fw {
namespace {

// Takes the length of each matrix column, so a mirrored axis comes out positive and shear is lost.
Vec3 lossyScale(const GameObject& o) {
    const Mat4 m = o.worldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

bool near(const Vec3& a, const Vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-5f)));
}

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product.
bool near(const Quat& a, const Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.f - 1e-6f;
}

// The smaller id goes in the upper half, so both orders give one key: ids 5 and 3 make 3 above and
// 5 below. diffPairs splits it again, so side a of an event has the smaller id.
uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

float PhysicsWorld::dampingForDrag(float drag, double dt) {
    if (drag <= 0) return 0;
    // Bullet multiplies velocity by (1 - damping)^dt each step, and this value makes that factor 1
    // / (1 + dt * drag). With drag 1 and dt 0.02, keep is 1.02^-50, about 0.37, so damping is
    // about 0.63 and a step keeps 1 / 1.02 of the speed. dt must be above zero.
    const double keep = std::pow(1.0 + dt * double(drag), -1.0 / dt);
    return float(std::clamp(1.0 - keep, 0.0, 1.0));
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {
    // Bullet's default pools hold 4096 contact manifolds and algorithms, written through on every
    // scene load. Pairs only form around a level's few bodies; past the pool Bullet allocates.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPairPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPairPool;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The Bullet world holds plain pointers to the dispatcher, broadphase, solver and
    // configuration, so all four must outlive it.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -kGravity, 0));
    // Static colliders sleep and keep their bounds; we refresh them when a script moves one.
    // By default Bullet recomputes every static bound each step, most of a step's cost here.
    world_->setForceUpdateAllAabbs(false);
}

// Counting down removes the last object each time, so the indices still to come stay valid.
PhysicsWorld::~PhysicsWorld() {
    // Components unregister before the systems go; whatever is left is only unlinked.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
        world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
}

// From here on fixedStep returns at once, raycast no longer syncs, and a dispatch under way stops
// before its next event.
void PhysicsWorld::onUnload() {
    unloaded_ = true;
    listeners_.clear();
    for (auto& list : events_) list.clear();
}

void PhysicsWorld::addListener(PhysicsStepListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) != listeners_.end()) return;
    listeners_.push_back(&l);
    listenersSorted_ = false;
}

// The slot is set to null instead of erased, so a listener can be removed while fixedStep walks
// the list by index.
void PhysicsWorld::removeListener(PhysicsStepListener& l) {
    auto it = std::find(listeners_.begin(), listeners_.end(), &l);
    if (it != listeners_.end()) *it = nullptr;  // compacted before the next step
}

// ---- The components' side ----

void PhysicsWorld::colliderLive(Collider& c) {
    if (c.id_) return;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    // Generations run 1..2047 so that ids stay positive as Bullet user indices.
    Slot& s = slots_[slot];
    s.generation = s.generation % 2047 + 1;
    s.collider = &c;
    s.id = (s.generation << 20) | slot;
    s.heardAt = 0;  // the slot's last collider was another
    c.id_ = s.id;
    markDirty(c);
}

void PhysicsWorld::colliderGone(Collider& c) {
    if (!c.id_) return;
    // Detaching comes first, while the collider still has its id and links. The shape itself is
    // kept and used again if the collider returns with the same scale and parameters.
    detach(c);
    const uint32_t slot = c.id_ & kSlotMask;
    slots_[slot].collider = nullptr;
    slots_[slot].id = 0;
    freeSlots_.push_back(slot);
    c.id_ = 0;
    if (c.dirty_) {
        c.dirty_ = false;
        eraseValue(dirty_, &c);
    }
}

// The two steps after colliderGone cover a collider without an id, for which it returns at once. A
// pointer left in a body's lists or in the queue would dangle.
void PhysicsWorld::colliderDestroyed(Collider& c) {
    colliderGone(c);
    detach(c);
    if (c.dirty_) eraseValue(dirty_, &c);
}

// The flag keeps a collider in the queue at most once, however many changes it sees before the
// next sync.
void PhysicsWorld::markDirty(Collider& c) {
    if (c.dirty_) return;
    c.dirty_ = true;
    dirty_.push_back(&c);
}

// The walk does not stop at inner bodies. Their colliders are queued too, but sync finds them the
// same body as before, and rebuildBody then sees nothing changed.
static void markSubtree(PhysicsWorld& w, GameObject& o, void (PhysicsWorld::*mark)(Collider&)) {
    for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->inWorld()) (w.*mark)(*c);
    for (GameObject* ch : o.children())
        if (ch->activeInHierarchy()) markSubtree(w, *ch, mark);
}

// Puts a body at the pose given, with no motion left over.
static void placeAtRest(btRigidBody& r, const btTransform& t) {
    r.setWorldTransform(t);
    // Bullet keeps the interpolation pose and velocities apart from the real ones, so they have to
    // be reset as well or they would still hold the old motion.
    r.setInterpolationWorldTransform(t);
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    r.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    r.clearForces();
}

void PhysicsWorld::bodyLive(Rigidbody& b) {
    if (b.inWorld_) return;
    placeAtRest(*b.body_, bt::pose(b.object().position(), b.object().rotation()));
    // The properties must be set before the body is added, because Bullet looks at whether it is
    // static or kinematic when it takes it in.
    b.applyProperties();
    addBodyToBullet(b);
    b.inWorld_ = true;
    bodies_.push_back(&b);
    // The colliders below may belong to this body now.
    markSubtree(*this, b.object(), &PhysicsWorld::markDirty);
}

void PhysicsWorld::bodyGone(Rigidbody& b) {
    if (!b.inWorld_) return;
    removeBodyFromBullet(b);
    b.inWorld_ = false;
    // Links are cleared here by hand: detach would erase from the list being walked and rebuild
    // the body once for each part.
    for (Collider* c : b.parts_) {
        c->mode_ = Collider::Mode::None;
        c->body_ = nullptr;
        if (c->id_) markDirty(*c);  // becomes static or joins an outer body
    }
    b.parts_.clear();
    for (Collider* c : b.riders_) {
        world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
        c->mode_ = Collider::Mode::None;
        c->body_ = nullptr;
        if (c->id_) markDirty(*c);
    }
    b.riders_.clear();
    // The body's shape may be a part's own shape or a compound pointing at such shapes, and those
    // colliders can go while the body is out of the world. The empty shape is set before the old
    // compound is freed, so the body never points at a dead one.
    auto empty = std::make_unique<btCompoundShape>();
    b.body_->setCollisionShape(empty.get());
    b.compound_ = std::move(empty);
    eraseValue(bodies_, &b);
    if (b.shapeDirty_) {
        b.shapeDirty_ = false;
        eraseValue(dirtyBodies_, &b);
    }
}

// The second erase covers a body that is queued while out of the world, where bodyGone returns
// early.
void PhysicsWorld::bodyDestroyed(Rigidbody& b) {
    bodyGone(b);
    eraseValue(dirtyBodies_, &b);
}

void PhysicsWorld::bodyTeleported(Rigidbody& b) {
    placeAtRest(*b.body_, bt::pose(b.object().position(), b.object().rotation()));
    // Ray tests find objects by their broadphase bounds, so these are refreshed at once for a
    // raycast made before the next step.
    world_->updateSingleAabb(b.body_.get());
}

// Takes the body out and adds it again, because Bullet decides how to treat static and kinematic
// bodies on adding. Call it only for a body in the world, since it ends with the body added
// whatever inWorld_ says.
void PhysicsWorld::bodyModeChanged(Rigidbody& b) {
    btRigidBody& r = *b.body_;
    removeBodyFromBullet(b);
    b.applyProperties();
    // Either way the body starts from rest where it is: that is what freezing means.
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.setInterpolationWorldTransform(r.getWorldTransform());
    r.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    r.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    r.clearForces();
    addBodyToBullet(b);
}

void PhysicsWorld::addBodyToBullet(Rigidbody& b) {
    world_->addRigidBody(b.body_.get(), kGroupBody, -1);
    // Bodies must not fall asleep: static colliders are kept asleep, and Bullet skips a pair when
    // neither side is awake.
    b.body_->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::removeBodyFromBullet(Rigidbody& b) {
    world_->removeRigidBody(b.body_.get());
}

// ---- Sync ----

void PhysicsWorld::sync() {
    // Colliders go first because syncing them queues the bodies they join. A body that gains ten
    // parts is thus rebuilt once, in the second loop.
    for (size_t i = 0; i < dirty_.size(); ++i) {
        Collider* c = dirty_[i];
        c->dirty_ = false;
        if (c->id_) syncCollider(*c);
    }
    dirty_.clear();
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* b = dirtyBodies_[i];
        b->shapeDirty_ = false;
        if (b->inWorld_) rebuildBody(*b, false);
    }
    dirtyBodies_.clear();
}

// A body on the object itself comes before those on its ancestors. One out of the world is passed
// over, so the collider can join a body further up.
static Rigidbody* nearestBody(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->parent())
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->inWorld()) return rb;
    return nullptr;
}

void PhysicsWorld::syncCollider(Collider& c) {
    // A plane is static even below a body, since it never looks for one.
    Rigidbody* want = c.isPlane() ? nullptr : nearestBody(c.object());
    const Vec3 scale = lossyScale(c.object());
    const bool shapeStale = c.shapeDirty_ || !c.shape_ || !near(scale, c.shapeScale_);
    const Collider::Mode mode = !want         ? Collider::Mode::Static
                                : c.isTrigger ? Collider::Mode::Rider
                                              : Collider::Mode::Part;
    if (shapeStale || want != c.body_ || mode != c.mode_) {
        // The old attachment has to go before shape_ is replaced, because the Bullet object or
        // compound still points at the old shape.
        detach(c);
        if (shapeStale) {
            c.shape_ = c.makeShape(scale);
            c.shapeScale_ = scale;
            c.shapeDirty_ = false;
        }
        attach(c, want);
        return;
    }
    switch (c.mode_) {
        case Collider::Mode::Static:
            placeStatic(c);
            break;
        case Collider::Mode::Part:
            // The queued body is rebuilt only if the part's pose relative to it has changed, so
            // moving the whole object, body and all, rebuilds nothing.
            if (!c.body_->shapeDirty_) {
                c.body_->shapeDirty_ = true;
                dirtyBodies_.push_back(c.body_);
            }
            break;
        case Collider::Mode::Rider:
            // Only the pose relative to the body is stored here; moveRiders places the Bullet
            // object before the step.
            computeLocalPose(c, *c.body_, c.localPos_, c.localRot_);
            break;
        case Collider::Mode::None:
            break;
    }
}

void PhysicsWorld::attach(Collider& c, Rigidbody* body) {
    c.body_ = body;
    if (!body) {
        c.mode_ = Collider::Mode::Static;
        c.object_ = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object_;
        o.setCollisionShape(c.shape_.get());
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // A positive user index marks an object as one collider's own, and idOf and
        // detectionBounds depend on it. Bodies are told apart by lacking one and are reached
        // through their user pointer.
        o.setUserIndex(int(c.id_));
        o.setFriction(0.5f);
        placeStatic(c);
        // Bullet pairs two objects only if each one's mask admits the other's group. Static
        // colliders admit bodies and riders, so two static ones are never paired.
        world_->addCollisionObject(&o, kGroupStatic, kGroupBody | kGroupRider);
        // Asleep, Bullet leaves its bounds alone; needsCollision still pairs it with awake bodies.
        o.forceActivationState(ISLAND_SLEEPING);
    } else if (c.isTrigger) {
        c.mode_ = Collider::Mode::Rider;
        c.object_ = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object_;
        o.setCollisionShape(c.shape_.get());
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setUserIndex(int(c.id_));
        // Without this a trigger that overlaps the body carrying it would report that body.
        o.setIgnoreCollisionCheck(body->body_.get(), true);
        computeLocalPose(c, *body, c.localPos_, c.localRot_);
        const btTransform t = body->body_->getWorldTransform() * bt::pose(c.localPos_, c.localRot_);
        o.setWorldTransform(t);
        o.setInterpolationWorldTransform(t);
        // Riders are left out of the mask, so two triggers that ride on bodies do not report each
        // other.
        world_->addCollisionObject(&o, kGroupRider, kGroupBody | kGroupStatic);
        o.forceActivationState(DISABLE_DEACTIVATION);
        body->riders_.push_back(&c);
    } else {
        // A part gets no Bullet object of its own. It only joins the list, and the body's shape is
        // rebuilt in the second loop of sync.
        c.mode_ = Collider::Mode::Part;
        body->parts_.push_back(&c);
        if (!body->shapeDirty_) {
            body->shapeDirty_ = true;
            dirtyBodies_.push_back(body);
        }
    }
}

void PhysicsWorld::detach(Collider& c) {
    switch (c.mode_) {
        case Collider::Mode::Static:
            world_->removeCollisionObject(c.object_.get());
            c.object_.reset();
            break;
        case Collider::Mode::Rider:
            world_->removeCollisionObject(c.object_.get());
            c.object_.reset();
            eraseValue(c.body_->riders_, &c);
            break;
        case Collider::Mode::Part:
            // The part leaves the list before the rebuild, so the new compound is made without it
            // while its shape is still alive.
            eraseValue(c.body_->parts_, &c);
            // At once: the compound must not keep a shape that may be about to go.
            rebuildBody(*c.body_, true);
            break;
        case Collider::Mode::None:
            break;
    }
    c.mode_ = Collider::Mode::None;
    c.body_ = nullptr;
}

void PhysicsWorld::placeStatic(Collider& c) {
    btCollisionObject& o = *c.object_;
    const btTransform t = bt::pose(c.worldCenter(), c.object().rotation());
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    // During attach the object has no broadphase handle yet and gets its bounds on being added.
    // Later moves must refresh them here, as a sleeping object's bounds are left alone in the
    // step.
    if (o.getBroadphaseHandle()) world_->updateSingleAabb(&o);
}

void PhysicsWorld::computeLocalPose(Collider& c, const Rigidbody& b, Vec3& pos, Quat& rot) const {
    // The offset is in world units, turned into the body's axes but not divided by its scale,
    // since the shapes are already scaled. On an unrotated body of scale 2, its own collider with
    // centre (0, 1, 0) gets the local position (0, 2, 0).
    const Quat inv = glm::inverse(b.object().rotation());
    pos = inv * (c.worldCenter() - b.object().position());
    rot = glm::normalize(inv * c.object().rotation());
}

// A lone collider at the body's origin is the body's shape itself: a compound around it would
// cost a child traversal in every pair test and ray.
btCollisionShape* PhysicsWorld::directShape(const std::vector<Collider*>& parts) {
    if (parts.size() != 1) return nullptr;
    const Collider& p = *parts[0];
    const bool atOrigin = near(p.localPos_, Vec3(0.f)) && near(p.localRot_, Quat(1, 0, 0, 0));
    return atOrigin ? p.shape_.get() : nullptr;
}

void PhysicsWorld::rebuildBody(Rigidbody& b, bool force) {
    // The child count shows parts that were added and the poses below show parts that moved. Force
    // is for detach, where a shape must go whatever these say.
    bool changed = force || size_t(b.compound_->getNumChildShapes()) != b.parts_.size();
    for (Collider* p : b.parts_) {
        Vec3 pos;
        Quat rot;
        computeLocalPose(*p, b, pos, rot);
        if (!near(pos, p->localPos_) || !near(rot, p->localRot_)) changed = true;
        p->localPos_ = pos;
        p->localRot_ = rot;
    }
    if (!changed) return;
    // Children are added in the order of parts_, which idOf needs to turn a child index back into
    // a collider.
    auto compound = std::make_unique<btCompoundShape>(true, int(b.parts_.size()));
    for (Collider* p : b.parts_)
        compound->addChildShape(bt::pose(p->localPos_, p->localRot_), p->shape_.get());
    btCollisionShape* direct = directShape(b.parts_);
    // Out and in again so Bullet drops the collision algorithms cached for the old shape.
    if (b.inWorld_) removeBodyFromBullet(b);
    // The body is pointed at its new shape before the old compound is freed. A direct shape
    // belongs to its collider, so detach must rebuild the body before that shape is replaced.
    b.body_->setCollisionShape(direct ? direct : compound.get());
    b.compound_ = std::move(compound);
    b.applyProperties();
    if (b.inWorld_) addBodyToBullet(b);
}

// ---- Stepping ----

void PhysicsWorld::fixedStep(double dt) {
    if (unloaded_ || !scene_->running()) return;
    sync();
    if (!listenersSorted_) {
        // Null slots have to go before the sort, whose comparison reads through each pointer.
        // Listeners with equal physicsOrder keep the order in which they were added.
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr),
                         listeners_.end());
        std::stable_sort(listeners_.begin(), listeners_.end(),
                         [](const PhysicsStepListener* a, const PhysicsStepListener* b) {
                             return a->physicsOrder < b->physicsOrder;
                         });
        listenersSorted_ = true;
    }
    bool removed = false;
    // The size is read again each round because a listener may add others. One added here is
    // called at the end in this same step and sorted in at the next.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i])
            listeners_[i]->beforePhysicsStep(dt);
        else
            removed = true;
    sync();  // a mover may have switched something on
    moveRiders();
    // Velocities and bounds are saved after the last sync and before the solver changes them:
    // contacts report the speed of approach, and boundsMet needs the place where Bullet tested the
    // shapes.
    for (Rigidbody* b : bodies_) {
        b->preStepVelocity_ = b->velocity();
        btVector3 lo, hi;
        b->body_->getCollisionShape()->getAabb(b->body_->getWorldTransform(), lo, hi);
        b->preStepMin_ = bt::vec(lo);
        b->preStepMax_ = bt::vec(hi);
    }
    // Zero substeps makes Bullet take exactly one step of dt, without accumulating time or
    // interpolating.
    world_->stepSimulation(btScalar(dt), 0, btScalar(dt));
    ++stats_.steps;
    writeBack();
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i]) listeners_[i]->afterPhysicsStep(dt);
    // A null slot seen in the first loop has the list compacted and sorted at the start of the
    // next step.
    if (removed) listenersSorted_ = false;
    collectPairs();
    diffPairs();
    dispatch();
}

void PhysicsWorld::moveRiders() {
    // Runs after the second sync, so the stored local poses are current. The pose comes from the
    // Bullet body, which is what the riders are tested alongside.
    for (Rigidbody* b : bodies_) {
        if (b->riders_.empty()) continue;
        const btTransform& bt = b->body_->getWorldTransform();
        for (Collider* c : b->riders_) {
            const btTransform t = bt * bt::pose(c->localPos_, c->localRot_);
            c->object_->setWorldTransform(t);
            c->object_->setInterpolationWorldTransform(t);
        }
    }
}

void PhysicsWorld::writeBack() {
    for (Rigidbody* b : bodies_) {
        // The simulation does not decide where a kinematic body goes, so it has no pose to give
        // back.
        if (b->isKinematic_) continue;
        const btTransform& t = b->body_->getWorldTransform();
        b->object().setWorldPoseQuietly(bt::vec(t.getOrigin()), bt::quat(t.getRotation()));
    }
}

uint32_t PhysicsWorld::idOf(const btCollisionObject* o, int childIndex) const {
    const int own = o->getUserIndex();
    if (own > 0) return uint32_t(own);
    const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
    if (!b) return 0;
    // A body with one part answers with it even without a child index, as happens when the part's
    // shape is used directly. With several parts and no valid index the collider is unknown, and 0
    // makes collectPairs skip the point.
    if (childIndex >= 0 && size_t(childIndex) < b->parts_.size()) return b->parts_[childIndex]->id_;
    return b->parts_.size() == 1 ? b->parts_[0]->id_ : 0;
}

// Pairs no script would hear of are not tracked at all: most of a yard's boxes have none. Which
// objects carry scripts changes only when a component joins, or a collider moves to a body.
bool PhysicsWorld::heard(uint32_t id) {
    Slot& s = slots_[id & kSlotMask];
    if (s.id != id || !s.collider) return true;
    const uint64_t stamp = scene_->componentStamp();
    const Rigidbody* body = s.collider->body_;
    if (s.heardAt != stamp || s.heardBody != body) {
        auto scripted = [](const GameObject& o) {
            for (const auto& c : o.components())
                if (c->classInfo().isScript) return true;
            return false;
        };
        s.heardAt = stamp;
        s.heardBody = body;
        s.heard = scripted(s.collider->object()) || (body && scripted(body->object()));
    }
    return s.heard;
}

// Where a collision object's shape was when Bullet tested it in the last step: colliders of our
// own sit still through a step (riders are placed before it), bodies are where they started.
void PhysicsWorld::detectionBounds(const btCollisionObject* o, Vec3& lo, Vec3& hi) {
    if (o->getUserIndex() > 0) {
        btVector3 l, h;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), l, h);
        lo = bt::vec(l);
        hi = bt::vec(h);
        return;
    }
    const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
    // An object with no Rigidbody behind it gets bounds that meet everything, so boundsMet does
    // not reject its pairs.
    lo = b ? b->preStepMin_ : Vec3(-1e30f);
    hi = b ? b->preStepMax_ : Vec3(1e30f);
}

// A box against a box keeps its last points for as long as the broadphase still pairs them, a
// step or two after they parted: bounds that do not meet mean the overlap is over.
bool PhysicsWorld::boundsMet(const btCollisionObject* a, const btCollisionObject* b) {
    Vec3 alo, ahi, blo, bhi;
    detectionBounds(a, alo, ahi);
    detectionBounds(b, blo, bhi);
    // Bounds must overlap on all three axes, and touching is enough: 0 to 1 meets 1 to 2 but not
    // 1.1 to 2.
    return glm::all(glm::lessThanEqual(alo, bhi)) && glm::all(glm::lessThanEqual(blo, ahi));
}

void PhysicsWorld::collectPairs() {
    current_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (trigger && !boundsMet(a, b)) continue;
        // A compound's points name its child; a single shape's first point says it all.
        const bool compound =
            a->getCollisionShape()->isCompound() || b->getCollisionShape()->isCompound();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // Bullet keeps points a little apart too; a trigger counts real overlap only.
            if (trigger && p.getDistance() > 0) continue;
            const uint32_t ia = idOf(a, p.m_index0);
            const uint32_t ib = idOf(b, p.m_index1);
            if (!ia || !ib || ia == ib) continue;
            if (!heard(ia) && !heard(ib)) continue;           // no script to tell
            const Vec3 normal = bt::vec(p.m_normalWorldOnB);  // from b towards a
            current_.push_back({pairKey(ia, ib), trigger, bt::vec(p.getPositionWorldOnB()),
                                ia < ib ? normal : -normal, 0});
            if (!compound) break;
        }
    }
    std::sort(current_.begin(), current_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());
    stats_.pairs = current_.size();
}

void PhysicsWorld::diffPairs() {
    for (auto& list : events_) list.clear();
    auto velocityOf = [this](uint32_t id) {
        // A static collider, or one that has left the world, counts as standing still. If side a
        // moves at (2, 0, 0) into a wall, it is told (2, 0, 0) and the wall (-2, 0, 0).
        const Collider* c = colliderById(id);
        return c && c->body_ ? c->body_->preStepVelocity_ : Vec3(0.f);
    };
    auto add = [&](EventKind kind, const Pair& p) {
        Event e{kind,     uint32_t(p.key >> 32), uint32_t(p.key & 0xffffffffu), p.point, p.normal,
                Vec3(0.f)};
        if (kind == EventKind::Contact) e.relativeVelocity = velocityOf(e.a) - velocityOf(e.b);
        events_[size_t(kind)].push_back(e);
    };
    // Both lists are sorted by key and walked together. For triggers, previous keys 1 and 3
    // against current keys 3 and 4 give an exit for 1, a stay for 3 and an enter for 4.
    size_t i = 0, j = 0;
    // The count is fixed beforehand because carried pairs are appended to current_ during the walk
    // and must not be read as found ones.
    const size_t found = current_.size();
    bool carried = false;
    while (i < previous_.size() || j < found) {
        if (j == found || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            const Pair& p = previous_[i];
            if (p.trigger) {
                add(EventKind::Exit, p);
            } else if (p.missing + 1 < kContactGrace && colliderById(uint32_t(p.key >> 32)) &&
                       colliderById(uint32_t(p.key & 0xffffffffu))) {
                current_.push_back(p);
                ++current_.back().missing;
                carried = true;
            }
            ++i;
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            add(current_[j].trigger ? EventKind::Enter : EventKind::Contact, current_[j]);
            ++j;
        } else {
            // A solid pair in both lists stays silent, as only its start is reported. If the kind
            // changed in between, an old trigger pair exits first, and the new kind then starts.
            if (previous_[i].trigger == current_[j].trigger) {
                if (current_[j].trigger) add(EventKind::Stay, current_[j]);
            } else {
                if (previous_[i].trigger) add(EventKind::Exit, previous_[i]);
                add(current_[j].trigger ? EventKind::Enter : EventKind::Contact, current_[j]);
            }
            ++i;
            ++j;
        }
    }
    // Carried pairs stand at the end, so the order is restored before the list serves as previous_
    // in the next step.
    if (carried)
        std::sort(current_.begin(), current_.end(),
                  [](const Pair& x, const Pair& y) { return x.key < y.key; });
    previous_.swap(current_);
}

void PhysicsWorld::dispatch() {
    // The order must follow the values of EventKind, which index events_ as well. Exits thus go
    // out before enters, stays and contacts.
    uint64_t* counts[] = {&stats_.triggerExits, &stats_.triggerEnters, &stats_.triggerStays,
                          &stats_.contacts};
    for (size_t kind = 0; kind < events_.size(); ++kind) {
        for (size_t i = 0; i < events_[kind].size(); ++i) {
            if (unloaded_ || !scene_->running()) return;
            // A copy is needed because a callback can unload the world, which clears this list
            // while deliver still uses the event.
            const Event e = events_[kind][i];
            if (!colliderById(e.a) || !colliderById(e.b)) continue;  // one side left the world
            // Counts the event once, though both sides are told.
            ++*counts[kind];
            deliver(e, e.a, e.b, false);
            deliver(e, e.b, e.a, true);
        }
        events_[kind].clear();
    }
}

void PhysicsWorld::deliver(const Event& e, uint32_t receiverId, uint32_t otherId, bool flip) {
    Collider* receiver = colliderById(receiverId);
    if (!receiver || !colliderById(otherId)) return;
    // Scripts on the collider's own object hear of the event first, then those on its body's
    // object if that is another one. A script on a compound body's root is thus told about its
    // child colliders.
    GameObject* targets[2] = {&receiver->object(), nullptr};
    if (receiver->body_ && &receiver->body_->object() != &receiver->object())
        targets[1] = &receiver->body_->object();
    for (GameObject* target : targets) {
        if (!target) continue;
        const size_t count = target->components().size();  // scripts added meanwhile wait
        // The second test guards against components removed by a callback, which would leave the
        // index past the end.
        for (size_t k = 0; k < count && k < target->components().size(); ++k) {
            // A callback may have taken either side out of the world.
            Collider* other = colliderById(otherId);
            if (!colliderById(receiverId) || !other) return;
            Component* comp = target->components()[k].get();
            if (!comp->classInfo().isScript) continue;
            auto* script = static_cast<Script*>(comp);
            const char* what = "onTriggerEnter";
            try {
                switch (e.kind) {
                    case EventKind::Enter:
                        script->onTriggerEnter(*other);
                        break;
                    case EventKind::Stay:
                        what = "onTriggerStay";
                        script->onTriggerStay(*other);
                        break;
                    case EventKind::Exit:
                        what = "onTriggerExit";
                        script->onTriggerExit(*other);
                        break;
                    case EventKind::Contact: {
                        what = "onCollisionEnter";
                        Collision c;
                        c.collider = other;
                        c.gameObject = &other->object();
                        c.rigidbody = other->attachedRigidbody();
                        c.point = e.point;
                        // Side b sees normal and velocity negated, so for each receiver the normal
                        // points towards itself and the velocity is its own minus the other's.
                        c.normal = flip ? -e.normal : e.normal;
                        c.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
                        script->onCollisionEnter(c);
                        break;
                    }
                }
            } catch (const std::exception& ex) {
                scene_->warn(target->path() + ": " + script->className() + ": " + what +
                             " failed: " + ex.what());
            } catch (...) {
                scene_->warn(target->path() + ": " + script->className() + ": " + what + " failed");
            }
        }
    }
}

bool PhysicsWorld::raycast(const Vec3& from, const Vec3& to, RaycastHit* hit,
                           const Rigidbody* ignore) {
    // Changes made since the last step are taken in first, so the ray meets colliders as they now
    // stand.
    if (!unloaded_) sync();
    bt::SolidRay ray(bt::vec(from), bt::vec(to), ignore ? ignore->body_.get() : nullptr);
    world_->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit()) return false;
    if (hit) {
        hit->point = bt::vec(ray.m_hitPointWorld);
        hit->normal = bt::vec(ray.m_hitNormalWorld);
        // The hit fraction runs from 0 at the start to 1 at the end: 0.25 on a ray 10 long is a
        // distance of 2.5.
        hit->distance = float(ray.m_closestHitFraction) * glm::length(to - from);
        hit->collider = colliderById(idOf(ray.m_collisionObject, ray.child));
    }
    return true;
}

bool PhysicsWorld::sphereCast(const Vec3& from, const Vec3& to, float radius, RaycastHit* hit,
                              const Rigidbody* ignore) {
    if (!unloaded_) sync();
    const float len = glm::length(to - from);
    if (len < 1e-6f || radius <= 0) return false;
    const btSphereShape ball(radius);
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(bt::vec(from));
    b.setOrigin(bt::vec(to));
    bt::SolidSweep sweep(a.getOrigin(), b.getOrigin(), ignore ? ignore->body_.get() : nullptr);
    world_->convexSweepTest(&ball, a, b, sweep);
    if (!sweep.hasHit()) return false;
    if (hit) {
        hit->point = bt::vec(sweep.m_hitPointWorld);
        hit->normal = bt::vec(sweep.m_hitNormalWorld);
        hit->distance = float(sweep.m_closestHitFraction) * len;
        hit->collider = colliderById(idOf(sweep.m_hitCollisionObject, -1));
    }
    return true;
}

}  // namespace fw
