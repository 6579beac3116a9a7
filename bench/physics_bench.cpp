// One physics step of a field: 500 trigger patches (25 x 20), 50 solid boxes, a driven tractor
// and a bike, at 50 Hz. Our layer (components, step listeners, pair tracking, dispatch to
// scripts) against the same world stepped by Bullet alone, in the same program. A second world
// (physics_yard.cpp) has the same field with other movers; the ratios of both are printed.

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench/physics_bench_common.h"
#include "platform/physics/solid_ray.h"
#include "platform/vehicle/vehicle_components.h"

namespace {

using namespace physics_bench;

// Both worlds drive the same way: the tractor on a wide circle, the bike on another.
constexpr float kTractorThrottle = 0.6f, kTractorSteer = 0.3f;
constexpr float kBikeSpeed = 8, kBikeSteer = 0.4f;
const btVector3 kTractorStart(40, 0, 30), kBikeStart(80, 0.05f, 60);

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
        scene = std::make_shared<Scene>(engine, "bench", 0);
        addField(*scene);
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
struct BareWorld : BareField {
    btBoxShape chassisShape{btVector3(0.9f, 0.5f, 1.8f)};
    btBoxShape bikeShape{btVector3(0.35f, 0.6f, 1)};
    btCompoundShape chassisCompound, bikeCompound;
    btRigidBody *chassis = nullptr, *bike = nullptr;
    std::unique_ptr<fw::bt::SolidRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float bikeSteer = 0;

    explicit BareWorld(bool tuned) : BareField(tuned) {
        chassisCompound.addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 1.3f, 0)), &chassisShape);
        chassis = addBody(1500, &chassisCompound, kTractorStart);
        raycaster = std::make_unique<fw::bt::SolidRaycaster>(world, chassis);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 30;
        tuning.m_suspensionCompression = 0.4f * std::sqrt(30.f);
        tuning.m_suspensionDamping = 0.8f * std::sqrt(30.f);
        tuning.m_frictionSlip = 4;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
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
        bike = addBody(200, &bikeCompound, kBikeStart);
        bike->setAngularFactor(btVector3(0, 1, 0));
        bike->setFriction(0);
        for (int i = 0; i < kWarmUp; ++i) step();
    }
    ~BareWorld() {
        world.removeAction(vehicle.get());
        removeAll();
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
    runBare(state, w);
}
BENCHMARK(BM_BareBulletDefaults)->Unit(benchmark::kMicrosecond);

void BM_BareBullet(benchmark::State& state) {
    BareWorld w(true);
    runBare(state, w);
}
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond);

void BM_OurLayer(benchmark::State& state) {
    OurWorld w;
    runOurs(state, w);
}
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMicrosecond);

/// Prints as usual and keeps each benchmark's CPU time (the machine may be shared) for the
/// ratio: the median when run with
/// --benchmark_repetitions (interleave them with --benchmark_enable_random_interleaving).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median)
                times[r.run_name.str()] = r.GetAdjustedCPUTime();
        }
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
    auto ratio = [&](const char* ours, const char* bare, const char* what) {
        if (t.count(ours) && t.count(bare))
            std::printf("%s: our layer / bare Bullet %.2fx\n", what, t.at(ours) / t.at(bare));
    };
    ratio("BM_OurLayer", "BM_BareBullet", "field, same tuning");
    ratio("BM_OurLayer", "BM_BareBulletDefaults", "field, Bullet defaults");
    ratio("BM_OurLayer_Yard", "BM_BareBullet_Yard", "yard, same tuning");
    benchmark::Shutdown();
    return 0;
}
