// Frames per second of the game's scenes in the real window at 1280x720, and the CPU time per
// frame spent in our code (engine frame, renderer preparation, UI layout and draw lists) apart
// from the GL calls and the swap, where a software driver does its work. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/.../bench/bench_render
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "app/game_classes.h"
#include "app/window_loop.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"

#ifndef FW_ASSET_DIR
#define FW_ASSET_DIR "."
#endif

namespace {

void sceneFrames(benchmark::State& state, int buildIndex, int msaa, int shadowMap) {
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
        engine.setBuildList(
            fw::BuildList::load(std::string(FW_ASSET_DIR) + "/scenes/build_list.json", error));
        if (!error.empty() || !engine.loadSceneNow(buildIndex)) {
            state.SkipWithError(("scene does not load: " + error + engine.lastLoadError()).c_str());
            return;
        }
        fw::app::GameWindow window(engine);
        fw::app::WindowOptions wo;
        wo.noAds = true;
        wo.msaa = msaa;
        wo.shadowMapSize = shadowMap;
        if (!window.open(wo, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        for (int i = 0; i < 30; ++i) window.frame(1.0 / 60.0);  // shaders compiled, scene settled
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
        state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
        state.counters["cpu_ms_ours"] = ours / n * 1e3;
        state.counters["gl_calls_ms"] = gl / n * 1e3;
        state.counters["swap_ms"] = swap / n * 1e3;
        state.counters["draws"] = window.renderStats().drawCalls;
        state.SetLabel(renderer);
    }
    fw::RegistrationBase::resetAll();
}

// Arguments: samples per pixel (-1: the game's choice, none on a software rasterizer), shadow
// map edge (0: no shadows). The first line of each is what a player gets.
void BM_MainMenu(benchmark::State& state) {
    sceneFrames(state, 1, int(state.range(0)), int(state.range(1)));
}
void BM_Gameplay(benchmark::State& state) {
    sceneFrames(state, 2, int(state.range(0)), int(state.range(1)));
}

BENCHMARK(BM_MainMenu)
    ->Args({-1, 2048})
    ->Args({4, 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_Gameplay)
    ->Args({-1, 2048})
    ->Args({4, 2048})
    ->Args({-1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
