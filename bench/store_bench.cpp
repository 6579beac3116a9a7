// The stored progress on the frame path: an ordinary gameplay frame (the controller applies the
// volumes every frame) and the frame that completes a level (the reward and the progress marker
// go to the disk off the frame), on a real data folder; and the save itself, which the complete
// panel's buttons wait for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_classes.h"
#include "front/MenuController.h"
#include "gameplay/GamePlayController.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"

namespace {

using namespace fw;
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

struct World {
    explicit World(const std::string& name)
        : dir(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        app::registerGameClasses();
        EngineOptions options;
        options.dataDir = dir;
        options.echoLog = false;
        options.echoWarnings = false;
        engine = std::make_unique<Engine>(options);
        auto scene = std::make_shared<Scene>(*engine, "bench", 2);
        gameplay = &scene->createObject("Gameplay").addComponent<GamePlayController>();
        engine->installScene(std::move(scene));
        engine->frame(kFrame);
        MenuController::levelNo = 3;
    }
    ~World() {
        RegistrationBase::resetAll();
        engine.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<Engine> engine;
    GamePlayController* gameplay = nullptr;
};

void BM_GameplayFrame(benchmark::State& state) {
    World w("fieldwork-bench-frame");
    for (auto _ : state) w.engine->frame(kFrame);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelCompleteFrame(benchmark::State& state) {
    World w("fieldwork-bench-complete");
    for (auto _ : state) {
        w.gameplay->finishes = false;
        w.gameplay->LevelComplete();
        w.engine->frame(kFrame);
        // The player reads the panel before pressing on; the save is not the frame's.
        state.PauseTiming();
        w.engine->store().settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelCompleteFrame)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_LevelCompleteSave(benchmark::State& state) {
    World w("fieldwork-bench-save");
    for (auto _ : state) {
        w.gameplay->finishes = false;
        w.gameplay->LevelComplete();
        w.engine->store().settle();
    }
}
BENCHMARK(BM_LevelCompleteSave)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
