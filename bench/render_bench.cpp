// Frames per second of the game in the real window at 1280x720: the main menu, and levels 1, 3,
// 4 and 5 (people on foot, the pump house), 6 to 9 and 10 (whose finish, flag and light, is in
// view from its start, and the sheep) played from the command line as a player gets them (their
// gameplay cameras, shadows on), with the triangles drawn; and level 2 in a 320x180
// window without shadows; level 2 again with every patch of its field counted and the plough
// working, so that the field's worked surface is drawn over all of it and sent again every frame;
// and driven over it flat out, with its smoke and dust.
// Counters split the frame: the CPU time in our code (engine frame, renderer preparation, UI)
// apart from issuing the GL calls and the swap, where a software driver rasterizes; and the draw
// calls of the shadow and main passes. With the shadow map left to the game, a software
// rasterizer's quality ladder settles first and the counters say what it chose (shadow_map,
// render_scale); the menu and levels 1, 3 and 8 are measured at the full look too (a 2048 map).
// Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/.../bench/bench_render
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "app/game_classes.h"
#include "app/window_loop.h"
#include "front/MenuController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/quality_ladder.h"

#ifndef FW_ASSET_DIR
#define FW_ASSET_DIR "."
#endif

namespace {

constexpr int kMenuScene = 1, kGameplayScene = 2;
// Game seconds run before timing: a level's opening is over and its gameplay camera is live.
constexpr double kSettle = 20;

struct Case {
    int scene;
    int level;      // 0: the menu
    int msaa;       // -1: the game's choice (none on a software rasterizer)
    int shadowMap;  // -1: the game's choice, 0: no shadows
    int width = 1280, height = 720;
    bool worked = false;   // every field patch of the level counted, the plough working
    bool driving = false;  // the throttle held down through the timed frames
};

// Each field patch counts by switching its box off; the field's surface then fills it in. The
// first tractor is put on the field with its plough down, which paints under it every frame.
void workTheField(fw::Engine& engine, int level) {
    const std::string field = "Levels/Level" + std::to_string(level);
    if (fw::GameObject* p = engine.scene()->find(field + "/WorkField/Patches"))
        for (fw::GameObject* patch : p->children())
            if (auto* box = patch->getComponent<fw::BoxCollider>()) box->setEnabled(false);
    fw::GameObject* land = engine.scene()->find(field + "/Field");
    fw::GameObject* tractor = engine.scene()->find("Tractors/Tractor1");
    if (land && tractor) tractor->setPosition(land->position() + fw::Vec3(0, 0.2f, 0));
}

// The game's data, or another copy of it named as the game takes one (to try a scene change).
std::string assetDir() {
    const char* dir = std::getenv("FIELDWORK_ASSETS");
    return dir && *dir ? dir : FW_ASSET_DIR;
}

bool openScene(fw::Engine& engine, const Case& c, std::string& error) {
    engine.setBuildList(fw::BuildList::load(assetDir() + "/scenes/build_list.json", error));
    if (!error.empty()) return false;
    if (c.level > 0) {
        MenuController::levelNo = c.level;
        setVehicleWithoutShowroom(0);
    }
    if (!engine.loadSceneNow(c.scene)) {
        error = engine.lastLoadError();
        return false;
    }
    return true;
}

void sceneFrames(benchmark::State& state, const Case& c) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    fw::app::registerGameClasses();
    fw::EngineOptions eo;
    eo.echoLog = eo.echoWarnings = false;
    {
        fw::Engine engine(eo);
        std::string error;
        if (!openScene(engine, c, error)) {
            state.SkipWithError(("scene does not load: " + error).c_str());
            return;
        }
        fw::app::GameWindow window(engine);
        fw::app::WindowOptions wo;
        wo.noAds = true;
        wo.msaa = c.msaa;
        wo.shadowMapSize = c.shadowMap;
        wo.width = c.width;
        wo.height = c.height;
        if (!window.open(wo, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // The opening plays without drawing; then shaders are compiled and the picture settles.
        while (c.level > 0 && engine.time().gameTime() < kSettle) engine.frame(1.0 / 60.0);
        if (c.worked) workTheField(engine, c.level);
        for (int i = 0; i < 30; ++i) window.frame(1.0 / 60.0);
        // The ladder climbs a rung per window of frames while they are quick.
        for (int i = 0; i < 8 * fw::QualityLadder::kWindow; ++i) window.frame(1.0 / 60.0);
        // After the window's first frames, which write every axis once from the devices.
        if (c.driving) engine.input().setAxis("throttle", 1);
        double ours = 0, gl = 0, swap = 0;
        for (auto _ : state) {
            window.frame(1.0 / 60.0);
            glFinish();
            const auto& t = window.lastTimes();
            ours += t.update + t.prepare + t.ui;
            gl += t.gl;
            swap += t.swap;
        }
        const double n = double(state.iterations());
        const auto& stats = window.renderStats();
        state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
        state.counters["cpu_ms_ours"] = ours / n * 1e3;
        state.counters["gl_calls_ms"] = gl / n * 1e3;
        state.counters["swap_ms"] = swap / n * 1e3;
        state.counters["draws"] = stats.drawCalls;
        state.counters["shadow_draws"] = stats.shadowDrawCalls;
        state.counters["triangles"] = double(stats.triangles);
        state.counters["culled"] = stats.culled;
        state.counters["meshes"] = stats.meshes;
        state.counters["shadow_map"] = stats.quality.shadowMap;
        state.counters["render_scale"] = stats.quality.renderScale;
        state.counters["particles"] = stats.particles;
        state.counters["tracks"] = stats.trackMarks;
        state.SetLabel(renderer);
    }
    fw::RegistrationBase::resetAll();
}

void BM_MainMenu(benchmark::State& state) {
    sceneFrames(state, {kMenuScene, 0, int(state.range(0)), int(state.range(1))});
}
// Arguments: level, samples per pixel, shadow map edge. The first lines are what a player gets.
void BM_Gameplay(benchmark::State& state) {
    sceneFrames(state,
                {kGameplayScene, int(state.range(0)), int(state.range(1)), int(state.range(2))});
}

// The small window without shadows that the tests play in, where the frame is mostly ours.
void BM_SmallWindow(benchmark::State& state) {
    sceneFrames(state, {kGameplayScene, int(state.range(0)), -1, 0, 320, 180});
}

BENCHMARK(BM_MainMenu)
    ->Args({-1, -1})
    ->Args({-1, 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_Gameplay)
    ->Args({1, -1, -1})
    ->Args({2, -1, -1})
    ->Args({3, -1, -1})
    ->Args({4, -1, -1})
    ->Args({5, -1, -1})
    ->Args({6, -1, -1})
    ->Args({7, -1, -1})
    ->Args({8, -1, -1})
    ->Args({9, -1, -1})
    ->Args({10, -1, -1})
    ->Args({1, -1, 2048})
    ->Args({3, -1, 2048})
    ->Args({8, -1, 2048})
    ->Args({3, -1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
void BM_WorkedField(benchmark::State& state) {
    Case c{kGameplayScene, int(state.range(0)), -1, -1};
    c.worked = true;
    sceneFrames(state, c);
}

BENCHMARK(BM_WorkedField)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Driven flat out over the worked field: the stack smokes and the wheels throw dust.
void BM_Driving(benchmark::State& state) {
    Case c{kGameplayScene, int(state.range(0)), -1, -1};
    c.worked = c.driving = true;
    sceneFrames(state, c);
}
BENCHMARK(BM_Driving)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SmallWindow)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
