// The whole game headless: the built-in player plays the ten levels one after another through
// its public entry point, as `fieldwork --autoplay` does, with the progress stored in a file as
// a player's is. Reports game seconds per wall second over everything (loads included), and for
// each level its longest frame, the frame that decided it (a complete level starts saving the
// reward in that one, off the frame; bench_store times the save on its own) and the time spent
// outside frames (the scene load, which waits for that save, and the player's own look at the
// screen between frames).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_classes.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"

#ifndef FW_ASSET_DIR
#define FW_ASSET_DIR "."
#endif

namespace {

constexpr int kLevels = 10;

struct LevelFigures {
    double gameSeconds = 0, wallSeconds = 0, longestFrame = 0, lastFrame = 0, outside = 0;
    bool complete = false;
};

/// Times each frame the game plays through the seat it wraps.
class TimedSeat : public fw::app::Seat {
  public:
    explicit TimedSeat(fw::app::Seat& inner) : inner_(inner) {}
    bool frame() override {
        const auto t0 = std::chrono::steady_clock::now();
        const bool open = inner_.frame();
        frames.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        return open;
    }
    const fw::UiPainter& screen() const override { return inner_.screen(); }
    void touch(long finger, fw::Vec2 at, bool down) override { inner_.touch(finger, at, down); }

    std::vector<double> frames;

  private:
    fw::app::Seat& inner_;
};

/// A fresh data folder for one run, gone afterwards.
struct TempDataDir {
    std::filesystem::path path;
    TempDataDir() {
        path = std::filesystem::temp_directory_path() /
               ("fieldwork-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

LevelFigures playLevel(fw::Engine& engine, TimedSeat& seat, const fw::app::Routes& routes,
                       int level, std::FILE* sink) {
    using Clock = std::chrono::steady_clock;
    LevelFigures f;
    engine.resetFrameWallTimes();
    seat.frames.clear();
    const double game0 = engine.time().gameTime();
    const auto t0 = Clock::now();
    f.complete = fw::app::runAutoplay(engine, seat, routes, {level}, 0, sink) == 0;
    f.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    f.gameSeconds = engine.time().gameTime() - game0;
    // The level ends after the frame that decided it.
    if (!seat.frames.empty()) {
        f.lastFrame = seat.frames.back();
        f.longestFrame = *std::max_element(seat.frames.begin(), seat.frames.end() - 1);
    }
    f.outside = f.wallSeconds - engine.frameWallTimes().total;
    return f;
}

std::vector<LevelFigures> playAll() {
    TempDataDir data;
    fw::app::registerGameClasses();
    fw::registerClipLengths();
    fw::EngineOptions eo{data.path, false, false};
    std::vector<LevelFigures> out;
    {
        fw::Engine engine(eo);
        std::string error;
        engine.setBuildList(
            fw::BuildList::load(std::string(FW_ASSET_DIR) + "/scenes/build_list.json", error));
        fw::app::Routes routes;
        const std::string assets = FW_ASSET_DIR;
        if (!error.empty() ||
            !fw::app::loadRoutes(assets + "/scenes/autoplay_routes.json", routes, error))
            return out;
        const auto headless = fw::app::headlessSeat(engine);
        TimedSeat seat(*headless);
        std::FILE* sink = std::tmpfile();
        for (int level = 1; level <= kLevels; ++level)
            out.push_back(playLevel(engine, seat, routes, level, sink));
        if (sink) std::fclose(sink);
        fw::RegistrationBase::resetAll();
    }
    return out;
}

void BM_Autoplay(benchmark::State& state) {
    std::vector<LevelFigures> worst(kLevels);
    double game = 0, wall = 0;
    int complete = 0;
    for (auto _ : state) {
        const auto run = playAll();
        if (run.size() != size_t(kLevels)) {
            state.SkipWithError("the build list or the routes do not load");
            return;
        }
        for (int i = 0; i < kLevels; ++i) {
            const LevelFigures& f = run[size_t(i)];
            game += f.gameSeconds;
            wall += f.wallSeconds;
            worst[size_t(i)].longestFrame = std::max(worst[size_t(i)].longestFrame, f.longestFrame);
            worst[size_t(i)].lastFrame = std::max(worst[size_t(i)].lastFrame, f.lastFrame);
            worst[size_t(i)].outside = std::max(worst[size_t(i)].outside, f.outside);
            complete += f.complete ? 1 : 0;
        }
    }
    state.counters["game_s_per_wall_s"] = game / wall;
    state.counters["levels_complete"] = double(complete) / double(state.iterations());
    double longest = 0;
    for (int i = 0; i < kLevels; ++i) {
        const std::string n = std::to_string(i + 1);
        state.counters["L" + n + "_worst_frame_ms"] = worst[size_t(i)].longestFrame * 1e3;
        state.counters["L" + n + "_deciding_frame_ms"] = worst[size_t(i)].lastFrame * 1e3;
        state.counters["L" + n + "_outside_frames_ms"] = worst[size_t(i)].outside * 1e3;
        longest = std::max(longest, worst[size_t(i)].longestFrame);
    }
    // Every level's frames but the deciding ones.
    state.counters["worst_frame_ms"] = longest * 1e3;
}
BENCHMARK(BM_Autoplay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
