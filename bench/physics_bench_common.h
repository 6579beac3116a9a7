#pragma once

// What both physics benchmark worlds share: the field of trigger patches and solid boxes, built
// once through our components and once on Bullet directly.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/physics/physics_components.h"

namespace physics_bench {

constexpr double kDt = 0.02;
constexpr int kCols = 25, kRows = 20;
constexpr float kSpacing = 5;
constexpr int kBoxes = 50;
constexpr int kWarmUp = 200;  // steps before timing: the movers are out on the field

inline btVector3 patchAt(int i, int j) {
    return {float(i) * kSpacing, 1, float(j) * kSpacing};
}
inline btVector3 boxAt(int k) {
    return {float(k % 25) * 5.f, 1, float(kRows) * kSpacing + 8.f * float(1 + k / 25)};
}
inline fw::Vec3 v(const btVector3& b) {
    return {float(b.x()), float(b.y()), float(b.z())};
}

/// A field patch's script: counts what it hears, as the game's patch scripts would.
class PatchCounter : public fw::Script {
  public:
    int heard = 0;
    void onTriggerEnter(fw::Collider&) override { ++heard; }
    void onTriggerStay(fw::Collider&) override { ++heard; }
    void onTriggerExit(fw::Collider&) override { ++heard; }
    static void describe(fw::Describer<PatchCounter>&) {}
};

/// The ground, the 500 trigger patches and the solid boxes as scene objects.
inline void addField(fw::Scene& scene) {
    using namespace fw;
    if (!ClassRegistry::global().find("PatchCounter"))
        ClassRegistry::global().add<PatchCounter>("PatchCounter");
    scene.createObject("Ground").addComponent<GroundCollider>();
    for (int i = 0; i < kCols; ++i)
        for (int j = 0; j < kRows; ++j) {
            GameObject& p = scene.createObject("Patch");
            p.setPosition(v(patchAt(i, j)));
            auto& box = p.addComponent<BoxCollider>();
            box.size = Vec3(4, 2, 4);
            box.isTrigger = true;
            p.addComponent<PatchCounter>();
        }
    for (int k = 0; k < kBoxes; ++k) {
        GameObject& b = scene.createObject("Box");
        b.setPosition(v(boxAt(k)));
        b.addComponent<BoxCollider>().size = Vec3(2);
    }
}

/// A Bullet world with the same field. Tuned as our layer is: static bounds are not recomputed
/// every step and statics sleep.
struct BareField {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
    btBoxShape patchShape{btVector3(2, 1, 2)};
    btBoxShape boxShape{btVector3(1, 1, 1)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    bool tuned;

    explicit BareField(bool tuned) : tuned(tuned) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(!tuned);
        addStatic(&groundShape, btVector3(0, 0, 0), false);
        for (int i = 0; i < kCols; ++i)
            for (int j = 0; j < kRows; ++j) addStatic(&patchShape, patchAt(i, j), true);
        for (int k = 0; k < kBoxes; ++k) addStatic(&boxShape, boxAt(k), false);
    }
    ~BareField() { removeAll(); }
    /// Out of the world before the shapes go: a derived world calls it in its destructor.
    void removeAll() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
        bodies.clear();
        statics.clear();
    }
    void addStatic(btCollisionShape* shape, const btVector3& at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(o.get(), 2, 1 | 16);
        if (tuned) o->forceActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(o));
    }
    /// A body that never sleeps, as ours do.
    btRigidBody* addBody(float mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        auto b = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(b.get(), 1, -1);
        b->forceActivationState(DISABLE_DEACTIVATION);
        bodies.push_back(std::move(b));
        return bodies.back().get();
    }
};

/// What Bullet holds after the timed steps: both sides of a ratio should hold the same.
inline void countBullet(benchmark::State& state, btDiscreteDynamicsWorld& world) {
    state.counters["objects"] = world.getNumCollisionObjects();
    state.counters["manifolds"] = world.getDispatcher()->getNumManifolds();
}

template <class World>
void runBare(benchmark::State& state, World& w) {
    for (auto _ : state) w.step();
    countBullet(state, w.world);
}

/// Also the trigger events our layer delivered per timed step.
template <class World>
void runOurs(benchmark::State& state, World& w) {
    auto& physics = w.scene->template system<fw::PhysicsWorld>();
    const auto& stats = physics.stats();
    const uint64_t heard0 = stats.triggerEnters + stats.triggerStays + stats.triggerExits;
    for (auto _ : state) w.step();
    const uint64_t heard = stats.triggerEnters + stats.triggerStays + stats.triggerExits - heard0;
    state.counters["trigger_events_per_step"] = double(heard) / double(state.iterations());
    countBullet(state, physics.bullet());
}

}  // namespace physics_bench
