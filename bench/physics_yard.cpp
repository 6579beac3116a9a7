// The second world: the same field of trigger patches and boxes, crossed by many small bodies
// instead of two vehicles. Crates, barrels and balls, each a body with one collider at its
// origin, are pushed along circles through the patches every step, as scripted movers would.

#include <cmath>

#include "bench/physics_bench_common.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace physics_bench;

constexpr int kCrates = 30, kBarrels = 10, kBalls = 4;
constexpr int kBodies = kCrates + kBarrels + kBalls;
constexpr float kPushSpeed = 3;

enum class Kind { Crate, Barrel, Ball };

// Indices run crates first, then barrels, then balls: 0-29, 30-39 and 40-43. Both worlds use this
// order, so body k is the same kind, mass and start in each.
Kind kindOf(int k) {
    return k < kCrates ? Kind::Crate : k < kCrates + kBarrels ? Kind::Barrel : Kind::Ball;
}
float massOf(Kind k) {
    return k == Kind::Crate ? 40.f : k == Kind::Barrel ? 60.f : 10.f;
}
btVector3 startOf(int k) {
    // Half the height of the shape (barrel 1.2, the others 1), so each body starts resting on the
    // ground plane at y = 0.
    const float y = kindOf(k) == Kind::Barrel ? 0.6f : 0.5f;
    // Rows of 11, 10 apart in x and 22 apart in z: k = 12 starts at x = 20, z = 30.
    return {10.f + float(k % 11) * 10.f, y, 8.f + float(k / 11) * 22.f};
}
// The push of body k at step n: along a circle of its own, the fall left to gravity.
btVector3 pushOf(int k, uint64_t n, float vy) {
    // The heading turns 0.3 rad per simulated second, so at speed 3 the circle has a radius of 10.
    // Adding k radians keeps the bodies out of phase.
    const float a = 0.3f * float(double(n) * kDt) + float(k);
    return {kPushSpeed * std::cos(a), vy, kPushSpeed * std::sin(a)};
}

struct Pusher : fw::PhysicsStepListener {
    std::vector<fw::Rigidbody*> bodies;
    // Counts warm-up steps too, as BareYard::steps does, so both worlds begin timing at the same
    // phase.
    uint64_t step = 0;
    void beforePhysicsStep(double) override {
        // The position in the list is the k of pushOf, so bodies must be appended in creation
        // order.
        for (size_t k = 0; k < bodies.size(); ++k)
            bodies[k]->setVelocity(v(pushOf(int(k), step, bodies[k]->velocity().y)));
        ++step;
    }
};

struct OurYard {
    fw::Engine engine{fw::EngineOptions{{}, false, false}};
    std::shared_ptr<fw::Scene> scene;
    Pusher pusher;

    OurYard() {
        using namespace fw;
        registerPhysicsComponents();
        scene = std::make_shared<Scene>(engine, "bench", 0);
        addField(*scene);
        for (int k = 0; k < kBodies; ++k) {
            GameObject& o = scene->createObject("Mover");
            o.setPosition(v(startOf(k)));
            auto& body = o.addComponent<Rigidbody>();
            body.setMass(massOf(kindOf(k)));
            if (kindOf(k) == Kind::Crate) {
                o.addComponent<BoxCollider>();
            } else if (kindOf(k) == Kind::Barrel) {
                auto& c = o.addComponent<CapsuleCollider>();
                c.radius = 0.4f;
                c.height = 1.2f;
            } else {
                o.addComponent<SphereCollider>();
            }
            pusher.bodies.push_back(&body);
        }
        engine.installScene(scene);
        // Must come before the warm-up, or those steps would run without pushes.
        scene->system<PhysicsWorld>().addListener(pusher);
        for (int i = 0; i < kWarmUp; ++i) step();
    }
    // Runs while scene and pusher are both still alive; pusher, declared last, is the first member
    // destroyed.
    ~OurYard() { scene->system<fw::PhysicsWorld>().removeListener(pusher); }
    void step() { scene->fixedStep(kDt); }
};

struct BareYard : BareField {
    btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
    // Bullet's capsule height excludes the caps: 0.4 + 2 * 0.4 gives the 1.2 of the barrel above.
    btCapsuleShape barrelShape{0.4f, 0.4f};
    btSphereShape ballShape{0.5f};
    std::vector<btRigidBody*> movers;
    uint64_t steps = 0;

    BareYard() : BareField(true) {
        const float angularDamping = fw::PhysicsWorld::dampingForDrag(0.05f);
        for (int k = 0; k < kBodies; ++k) {
            btCollisionShape* shape = &ballShape;
            if (kindOf(k) == Kind::Crate) shape = &crateShape;
            if (kindOf(k) == Kind::Barrel) shape = &barrelShape;
            btRigidBody* b = addBody(massOf(kindOf(k)), shape, startOf(k));
            b->setDamping(0, angularDamping);
            movers.push_back(b);
        }
        for (int i = 0; i < kWarmUp; ++i) step();
    }
    // The shapes declared here are destroyed before the base destructor runs, whose own removeAll
    // then finds empty lists.
    ~BareYard() { removeAll(); }
    void step() {
        for (size_t k = 0; k < movers.size(); ++k)
            movers[k]->setLinearVelocity(
                pushOf(int(k), steps, float(movers[k]->getLinearVelocity().y())));
        ++steps;
        // Zero substeps makes Bullet advance the whole kDt in one step.
        world.stepSimulation(btScalar(kDt), 0, btScalar(kDt));
    }
};

void BM_BareBullet_Yard(benchmark::State& state) {
    BareYard w;
    runBare(state, w);
}
// The main in physics_bench.cpp looks this name up as a string; after a rename the yard ratio
// would no longer print.
BENCHMARK(BM_BareBullet_Yard)->Unit(benchmark::kMicrosecond);

void BM_OurLayer_Yard(benchmark::State& state) {
    OurYard w;
    runOurs(state, w);
}
BENCHMARK(BM_OurLayer_Yard)->Unit(benchmark::kMicrosecond);

}  // namespace
