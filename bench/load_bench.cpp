// What a level change costs: the frame that loads the gameplay scene (build index 2, as restart
// and next level do), headless, through the engine's own load path. "first" is the first load in
// a fresh engine (files read and checked), "again" a restart of a scene loaded before; the ratio
// of the two is printed as "first/again". Times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/game_classes.h"
#include "front/MenuController.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"

#ifndef FW_ASSET_DIR
#define FW_ASSET_DIR "."
#endif

namespace {

constexpr int kGameplay = 2;

std::unique_ptr<fw::Engine> makeEngine() {
    fw::EngineOptions eo;
    eo.echoLog = eo.echoWarnings = false;
    auto engine = std::make_unique<fw::Engine>(eo);
    std::string error;
    engine->setBuildList(
        fw::BuildList::load(std::string(FW_ASSET_DIR) + "/scenes/build_list.json", error));
    return engine;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds of the frame that carries out a load request (CPU time: the machine may be busy).
double loadFrame(fw::Engine& engine) {
    engine.requestLoad(kGameplay);
    const double t0 = threadSeconds();
    engine.frame(1.0 / 60.0);
    return threadSeconds() - t0;
}

void endRun() {
    fw::RegistrationBase::resetAll();
}

void BM_LevelLoadFirst(benchmark::State& state) {
    fw::app::registerGameClasses();
    MenuController::levelNo = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = makeEngine();
        state.ResumeTiming();
        state.SetIterationTime(loadFrame(*engine));
        state.PauseTiming();
        engine.reset();
        endRun();
        state.ResumeTiming();
    }
}

void BM_LevelLoadAgain(benchmark::State& state) {
    fw::app::registerGameClasses();
    MenuController::levelNo = int(state.range(0));
    auto engine = makeEngine();
    double first = loadFrame(*engine);
    for (int i = 0; i < 2; ++i) first = std::min(first, loadFrame(*makeEngine()));
    endRun();
    double total = 0;
    for (auto _ : state) {
        const double t = loadFrame(*engine);
        total += t;
        state.SetIterationTime(t);
    }
    state.counters["first/again"] = first / (total / double(state.iterations()));
    engine.reset();
    endRun();
}

}  // namespace

BENCHMARK(BM_LevelLoadFirst)->Arg(3)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadAgain)->Arg(3)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
