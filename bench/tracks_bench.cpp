// The wheel tracks' cost a frame with their pool full: four machines circling on a field, all
// of their marks in sight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/culling.h"
#include "platform/render/field_surface.h"
#include "platform/render/wheel_tracks.h"
#include "platform/vehicle/vehicle_components.h"

namespace {

using namespace fw;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kSpeed = 7;  // m/s, a tractor flat out

// The run-up that fills the pool uses the same step as the timed loop and comes before it, so it
// is not measured and the circling goes on without a jump. An iteration times the whole step:
// placing the machines, the engine's frame and the tracks' update.
void BM_WheelTracksFull(benchmark::State& state) {
    registerVehicleComponents();
    registerFieldComponents();
    EngineOptions quiet;
    quiet.echoLog = quiet.echoWarnings = false;
    Engine engine(quiet);
    auto scene = std::make_shared<Scene>(engine, "bench", 0);
    GameObject& field = scene->createObject("Field");
    field.setLocalScale({200, 0.1f, 200});
    field.addComponent<FieldSurface>().texel = 0.5f;
    std::vector<GameObject*> machines;
    for (int i = 0; i < 4; ++i) {
        machines.push_back(&scene->createObject("Machine"));
        machines.back()->addComponent<VehicleController>();
    }
    engine.installScene(scene);
    const Mat4 view = glm::lookAtLH(Vec3(0, 120, -60), Vec3(0), Vec3(0, 1, 0));
    const Frustum sight(glm::perspectiveLH(glm::radians(60.f), 16.f / 9.f, 0.1f, 1000.f) * view);
    WheelTracks tracks;
    double now = 0;
    auto frame = [&] {
        now += kFrame;
        for (size_t i = 0; i < machines.size(); ++i) {
            // The angle is distance over radius, so the machines all keep 7 m/s on circles of 15,
            // 27, 39 and 51 m; the innermost laps in about 13.5 s.
            const float r = 15.f + 12.f * float(i), a = float(now) * kSpeed / r;
            machines[i]->setPosition({r * std::cos(a), 0, r * std::sin(a)});
            // Travel is along (-sin a, cos a) in x and z, which is +z turned by -a, so a machine
            // faces along its circle instead of sliding sideways.
            machines[i]->setRotation(quatFromEulerDegrees({0, -glm::degrees(a), 0}));
        }
        engine.frame(kFrame);
        tracks.update(*scene, now, sight);
    };
    while (tracks.alive() < WheelTracks::kPool) frame();
    for (auto _ : state) frame();
    // Taken from the last frame's update, to show how many marks were in sight.
    state.counters["marks_seen"] = double(tracks.seen().size());
}
BENCHMARK(BM_WheelTracksFull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
