// One physics step of a field: 500 trigger patches (25 x 20), 50 solid boxes, a driven tractor
// and a bike, at 50 Hz. Our layer (components, step listeners, pair tracking, dispatch to
// scripts) against the same world stepped by Bullet alone, in the same program.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/solid_ray.h"
#include "platform/vehicle/vehicle_components.h"

namespace {

constexpr double kDt = 0.02;
constexpr int kCols = 25, kRows = 20;
constexpr float kSpacing = 5;
constexpr int kBoxes = 50;
constexpr int kWarmUp = 200;  // steps before timing: both movers are out on the field

// Both worlds drive the same way: the tractor on a wide circle, the bike on another.
constexpr float kTractorThrottle = 0.6f, kTractorSteer = 0.3f;
constexpr float kBikeSpeed = 8, kBikeSteer = 0.4f;

btVector3 patchAt(int i, int j) {
    return {float(i) * kSpacing, 1, float(j) * kSpacing};
}
btVector3 boxAt(int k) {
    return {float(k % 25) * 5.f, 1, float(kRows) * kSpacing + 8.f * float(1 + k / 25)};
}
const btVector3 kTractorStart(40, 0, 30), kBikeStart(80, 0.05f, 60);

/// A field patch's script: counts what it hears, as the game's patch scripts would.
class PatchCounter : public fw::Script {
  public:
    int heard = 0;
    void onTriggerEnter(fw::Collider&) override { ++heard; }
    void onTriggerStay(fw::Collider&) override { ++heard; }
    void onTriggerExit(fw::Collider&) override { ++heard; }
    static void describe(fw::Describer<PatchCounter>&) {}
};

/// Holds the drive commands for every step, as a player's input would.
struct Driver : fw::PhysicsStepListener {
    fw::VehicleController* car;
    fw::Bike* bike;
    void beforePhysicsStep(double) override {
        car->setAutopilotInput({kTractorThrottle, 0, kTractorSteer});
        bike->setAutopilotInput({1, 0, kBikeSteer});
    }
};

fw::Vec3 v(const btVector3& b) {
    return {float(b.x()), float(b.y()), float(b.z())};
}

struct OurWorld {
    fw::Engine engine{fw::EngineOptions{{}, false, false}};
    std::shared_ptr<fw::Scene> scene;
    Driver driver;

    OurWorld() {
        using namespace fw;
        registerVehicleComponents();
        ClassRegistry::global().add<PatchCounter>("PatchCounter");
        scene = std::make_shared<Scene>(engine, "bench", 0);
        scene->createObject("Ground").addComponent<GroundCollider>();
        for (int i = 0; i < kCols; ++i)
            for (int j = 0; j < kRows; ++j) {
                GameObject& p = scene->createObject("Patch");
                p.setPosition(v(patchAt(i, j)));
                auto& box = p.addComponent<BoxCollider>();
                box.size = Vec3(4, 2, 4);
                box.isTrigger = true;
                p.addComponent<PatchCounter>();
            }
        for (int k = 0; k < kBoxes; ++k) {
            GameObject& b = scene->createObject("Box");
            b.setPosition(v(boxAt(k)));
            b.addComponent<BoxCollider>().size = Vec3(2);
        }
        GameObject& t = scene->createObject("Tractor");
        t.setPosition(v(kTractorStart));
        t.addComponent<Rigidbody>().setMass(1500);
        GameObject& chassis = scene->createObject("Body", &t);
        chassis.setLocalPosition(Vec3(0, 1.3f, 0));
        chassis.addComponent<BoxCollider>().size = Vec3(1.8f, 1, 3.6f);
        auto& car = t.addComponent<VehicleController>();
        GameObject& b = scene->createObject("Bike");
        b.setPosition(v(kBikeStart));
        b.addComponent<Rigidbody>().setMass(200);
        auto& frame = b.addComponent<BoxCollider>();
        frame.size = Vec3(0.7f, 1.2f, 2);
        frame.center = Vec3(0, 0.6f, 0);
        auto& bike = b.addComponent<Bike>();
        bike.maxSpeed = kBikeSpeed;
        engine.installScene(scene);
        driver.car = &car;
        driver.bike = &bike;
        driver.physicsOrder = -5;
        scene->system<PhysicsWorld>().addListener(driver);
        for (int i = 0; i < kWarmUp; ++i) step();
    }
    ~OurWorld() { scene->system<fw::PhysicsWorld>().removeListener(driver); }
    void step() { scene->fixedStep(kDt); }
};

/// The same world built and driven on Bullet directly.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
    btBoxShape patchShape{btVector3(2, 1, 2)};
    btBoxShape boxShape{btVector3(1, 1, 1)};
    btBoxShape chassisShape{btVector3(0.9f, 0.5f, 1.8f)};
    btBoxShape bikeShape{btVector3(0.35f, 0.6f, 1)};
    btCompoundShape chassisCompound, bikeCompound;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::unique_ptr<btRigidBody> chassis, bike;
    std::unique_ptr<fw::bt::SolidRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float bikeSteer = 0;

    explicit BareWorld(bool tuned) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(!tuned);
        auto addStatic = [&](btCollisionShape* shape, const btVector3& at, bool trigger) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            world.addCollisionObject(o.get(), 2, 1 | 16);
            if (tuned) o->forceActivationState(ISLAND_SLEEPING);
            statics.push_back(std::move(o));
        };
        addStatic(&groundShape, btVector3(0, 0, 0), false);
        for (int i = 0; i < kCols; ++i)
            for (int j = 0; j < kRows; ++j) addStatic(&patchShape, patchAt(i, j), true);
        for (int k = 0; k < kBoxes; ++k) addStatic(&boxShape, boxAt(k), false);

        chassisCompound.addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 1.3f, 0)), &chassisShape);
        btVector3 inertia;
        chassisCompound.calculateLocalInertia(1500, inertia);
        chassis = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1500, nullptr, &chassisCompound, inertia));
        chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), kTractorStart));
        world.addRigidBody(chassis.get(), 1, -1);
        chassis->forceActivationState(DISABLE_DEACTIVATION);
        raycaster = std::make_unique<fw::bt::SolidRaycaster>(world, chassis.get());
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 30;
        tuning.m_suspensionCompression = 0.4f * std::sqrt(30.f);
        tuning.m_suspensionDamping = 0.8f * std::sqrt(30.f);
        tuning.m_frictionSlip = 4;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        const float r = 0.55f, rest = 0.3f;
        for (int w = 0; w < 4; ++w) {
            const btVector3 at(w % 2 ? 0.9f : -0.9f, r + rest, w < 2 ? 1.3f : -1.3f);
            btWheelInfo& info = vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                  rest, r, tuning, w < 2);
            info.m_rollInfluence = 0.1f;
            info.m_maxSuspensionForce = 1500 * 9.81f * 4;
        }
        world.addAction(vehicle.get());

        bikeCompound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)),
                                   &bikeShape);
        bikeCompound.calculateLocalInertia(200, inertia);
        bike = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(200, nullptr, &bikeCompound, inertia));
        bike->setWorldTransform(btTransform(btQuaternion::getIdentity(), kBikeStart));
        bike->setAngularFactor(btVector3(0, 1, 0));
        bike->setFriction(0);
        world.addRigidBody(bike.get(), 1, -1);
        bike->forceActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < kWarmUp; ++i) step();
    }
    ~BareWorld() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(bike.get());
        world.removeRigidBody(chassis.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }

    void step() {
        // The tractor: the same pull as VehicleController's, up to 25 km/h.
        const float speed = vehicle->getCurrentSpeedKmHour();
        const float force = speed < 25 ? kTractorThrottle * 3 * 1500 : 0;
        for (int w = 0; w < 4; ++w) {
            vehicle->applyEngineForce(force / 4, w);
            vehicle->setBrake(0, w);
        }
        const float angle = kTractorSteer * 35 * SIMD_PI / 180;
        vehicle->setSteeringValue(angle, 0);
        vehicle->setSteeringValue(angle, 1);
        // The bike: speed along its heading, yaw from the steer.
        const btVector3 fwd = bike->getWorldTransform().getBasis().getColumn(2);
        const btVector3 flat = btVector3(fwd.x(), 0, fwd.z()).normalized();
        const btVector3 vel = bike->getLinearVelocity();
        float s = std::min(flat.dot(vel) + 4 * float(kDt), kBikeSpeed);
        bikeSteer = std::min(kBikeSteer, bikeSteer + 3 * float(kDt));
        bike->setLinearVelocity(flat * s + btVector3(0, vel.y(), 0));
        bike->setAngularVelocity(btVector3(0, bikeSteer * 70 * SIMD_PI / 180, 0));
        world.stepSimulation(btScalar(kDt), 0, btScalar(kDt));
    }
};

void BM_BareBulletDefaults(benchmark::State& state) {
    BareWorld w(false);
    for (auto _ : state) w.step();
}
BENCHMARK(BM_BareBulletDefaults)->Unit(benchmark::kMicrosecond);

void BM_BareBullet(benchmark::State& state) {
    BareWorld w(true);
    for (auto _ : state) w.step();
}
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond);

void BM_OurLayer(benchmark::State& state) {
    OurWorld w;
    const auto& stats = w.scene->system<fw::PhysicsWorld>().stats();
    const uint64_t heard0 = stats.triggerEnters + stats.triggerStays + stats.triggerExits;
    for (auto _ : state) w.step();
    const uint64_t heard = stats.triggerEnters + stats.triggerStays + stats.triggerExits - heard0;
    state.counters["trigger_events_per_step"] = double(heard) / double(state.iterations());
}
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMicrosecond);

/// Prints as usual and keeps each benchmark's time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    if (t.count("BM_OurLayer") && t.count("BM_BareBullet"))
        std::printf("our layer / bare Bullet (same tuning): %.2fx\n",
                    t.at("BM_OurLayer") / t.at("BM_BareBullet"));
    if (t.count("BM_OurLayer") && t.count("BM_BareBulletDefaults"))
        std::printf("our layer / bare Bullet (Bullet defaults): %.2fx\n",
                    t.at("BM_OurLayer") / t.at("BM_BareBulletDefaults"));
    benchmark::Shutdown();
    return 0;
}
