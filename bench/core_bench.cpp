// Frame-loop costs of the runtime: per-frame dispatch, routine bookkeeping, scene loading.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/core/script.h"

namespace {

using namespace fw;

constexpr double kFrame = 1.0 / 60.0;

// A timer, a stage and a transform write: the per-frame work a peer engine's busy script does.
class Busy : public Script {
  public:
    float timer = 0;
    int stage = 0;
    void update() override {
        timer += time().deltaTime;
        if (timer > 0.5f) {
            timer = 0;
            stage = (stage + 1) % 4;
        }
        object().setLocalPosition(Vec3(float(stage), timer, 0));
    }
    static void describe(Describer<Busy>&) {}
};

class Idle : public Script {
  public:
    void update() override {}
    static void describe(Describer<Idle>&) {}
};

void registerBenchClasses() {
    ClassRegistry::global().add<Busy>("Busy");
    ClassRegistry::global().add<Idle>("Idle");
}

EngineOptions quiet() {
    EngineOptions o;
    o.echoLog = false;
    o.echoWarnings = false;
    return o;
}

// 5,000 objects in 50 groups of 100; 45 groups inactive. 500 scripts on the live objects, and
// 450 more asleep on inactive ones, which must cost nothing.
template <class S>
void frameLoop(benchmark::State& state) {
    registerBenchClasses();
    Engine engine(quiet());
    auto scene = std::make_shared<Scene>(engine, "bench", 0);
    int scripts = 0;
    for (int g = 0; g < 50; ++g) {
        GameObject& group = scene->createObject("group" + std::to_string(g));
        group.setActive(g < 5);
        for (int i = 0; i < 100; ++i) {
            GameObject& o = scene->createObject("o" + std::to_string(i), &group);
            if (g < 5 || i % 10 == 0) {
                o.addComponent<S>();
                if (g < 5) ++scripts;
            }
        }
    }
    engine.installScene(scene);
    engine.frame(kFrame);
    for (auto _ : state) engine.frame(kFrame);
    state.counters["live_scripts"] = scripts;
    state.counters["ns_per_dispatch"] =
        benchmark::Counter(double(state.iterations()) * scripts,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(frameLoop<Busy>)->Name("frame/500_busy_scripts_of_5000_objects");
BENCHMARK(frameLoop<Idle>)->Name("frame/500_empty_scripts_of_5000_objects");

// What a timer does each time it falls due: moves on a stage and writes the transform.
struct Stage {
    int stage = 0;
    long steps = 0;
    void step(GameObject& o) {
        stage = (stage + 1) % 4;
        ++steps;
        o.setLocalPosition(Vec3(float(stage), 0, 0));
    }
};

// A routine on a timer: waits `first`, then steps every `every` seconds.
class Stager : public Script {
  public:
    double first = 0, every = 0;
    Stage work;
    Routine loop() {
        co_await waitSeconds(first);
        while (true) {
            work.step(object());
            co_await waitSeconds(every);
        }
    }
    void start() override { startRoutine(loop()); }
    static void describe(Describer<Stager>&) {}
};

// The same timer written by hand as a per-frame step that keeps its own due time.
class HandTimer : public Script {
  public:
    double first = 0, every = 0, due = 0;
    Stage work;
    void start() override { due = time().gameTime() + first; }
    void update() override {
        const double now = time().gameTime();
        if (now + 1e-7 < due) return;
        due = now + every;
        work.step(object());
    }
    static void describe(Describer<HandTimer>&) {}
};

// `count` timers. With `period` 0 every timer is due every frame; otherwise each waits
// `period` frames, their phases spread so that count / period fall due in each frame.
template <class S>
void timers(benchmark::State& state, int count, int period) {
    ClassRegistry::global().add<Stager>("Stager");
    ClassRegistry::global().add<HandTimer>("HandTimer");
    Engine engine(quiet());
    auto scene = std::make_shared<Scene>(engine, "bench", 0);
    std::vector<S*> all;
    for (int i = 0; i < count; ++i) {
        auto& s = scene->createObject("t" + std::to_string(i)).template addComponent<S>();
        s.first = period ? (i % period + 1) * kFrame : 0;
        s.every = period * kFrame;
        all.push_back(&s);
    }
    engine.installScene(scene);
    for (int i = 0; i < period + 2; ++i) engine.frame(kFrame);  // past the first waits
    auto steps = [&] {
        long n = 0;
        for (S* s : all) n += s->work.steps;
        return n;
    };
    const long before = steps();
    for (auto _ : state) engine.frame(kFrame);
    const double perFrame = double(steps() - before) / double(state.iterations());
    state.counters["steps_per_frame"] = perFrame;
    state.counters["ns_per_step"] =
        benchmark::Counter(double(state.iterations()) * perFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void routinesAllDue(benchmark::State& s) {
    timers<Stager>(s, 2000, 0);
}
void updatesAllDue(benchmark::State& s) {
    timers<HandTimer>(s, 2000, 0);
}
void routines31(benchmark::State& s) {
    timers<Stager>(s, 31 * 64, 64);
}
void updates31(benchmark::State& s) {
    timers<HandTimer>(s, 31 * 64, 64);
}
constexpr const char* kRoutinesAllDue = "routines/2000_due_every_frame";
constexpr const char* kUpdatesAllDue = "routines/2000_hand_written_updates_due_every_frame";
constexpr const char* kRoutines31 = "routines/1984_waiting_31_due_per_frame";
constexpr const char* kUpdates31 = "routines/1984_hand_written_updates_31_due_per_frame";
BENCHMARK(routinesAllDue)->Name(kRoutinesAllDue);
BENCHMARK(updatesAllDue)->Name(kUpdatesAllDue);
BENCHMARK(routines31)->Name(kRoutines31);
BENCHMARK(updates31)->Name(kUpdates31);

std::string bigSceneText() {
    std::string s = R"({"objects": [)";
    for (int g = 0; g < 50; ++g) {
        if (g) s += ",";
        s += R"({"name": "group)" + std::to_string(g) + R"(", "active": )" +
             (g < 5 ? "true" : "false") + R"(, "children": [)";
        for (int i = 0; i < 99; ++i) {
            if (i) s += ",";
            s += R"({"name": "o)" + std::to_string(i) +
                 R"(", "position": [1, 2, 3], "tag": "land"})";
        }
        s += "]}";
    }
    return s + "]}";
}

void loadScene(benchmark::State& state) {
    Engine engine(quiet());
    const std::string text = bigSceneText();
    for (auto _ : state) {
        auto r = loadSceneText(engine, text, "bench.json", "bench", 0);
        if (!r.ok()) state.SkipWithError(r.message().c_str());
        benchmark::DoNotOptimize(r.scene.get());
    }
    state.counters["objects"] = 5000;
}
BENCHMARK(loadScene)
    ->Name("scene_file/load_and_validate_5000_objects")
    ->Unit(benchmark::kMillisecond);

/// Prints as usual and keeps each benchmark's time per step (a resume or a due callback).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> nsPerStep;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions, the median stands for the benchmark.
            const bool stands = r.run_type == Run::RT_Iteration || r.aggregate_name == "median";
            auto it = r.counters.find("steps_per_frame");
            if (stands && it != r.counters.end() && it->second > 0)
                nsPerStep[r.run_name.str()] = r.GetAdjustedRealTime() / it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// A peer engine's timer await, measured on this kind of machine.
constexpr double kPeerTimerAwaitNs = 7800;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.nsPerStep;
    if (t.count(kRoutines31)) {
        std::printf("resume, all in, at 31 per frame: %.1f ns; the peer's timer await is %.0fx\n",
                    t.at(kRoutines31), kPeerTimerAwaitNs / t.at(kRoutines31));
    }
    if (t.count(kRoutines31) && t.count(kUpdates31))
        std::printf("31 due per frame, routines / hand-written updates: %.2fx\n",
                    t.at(kRoutines31) / t.at(kUpdates31));
    if (t.count(kRoutinesAllDue) && t.count(kUpdatesAllDue))
        std::printf("all due, resume / in-engine update callback: %.2fx\n",
                    t.at(kRoutinesAllDue) / t.at(kUpdatesAllDue));
    benchmark::Shutdown();
    return 0;
}
