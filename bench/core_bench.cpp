// Frame-loop costs of the runtime: per-frame dispatch, routine bookkeeping, scene loading.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/core/script.h"

namespace {

using namespace fw;

constexpr double kFrame = 1.0 / 60.0;

class Busy : public Script {
  public:
    float acc = 0;
    void update() override {
        // A little work: what a per-frame volume or timer step costs.
        acc += time().deltaTime * 0.5f;
        if (acc > 1000.f) acc = 0;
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

class Waiter : public Script {
  public:
    double wait = 1;
    long resumes = 0;
    Routine loop() {
        while (true) {
            co_await waitSeconds(wait);
            ++resumes;
        }
    }
    void start() override { startRoutine(loop()); }
    static void describe(Describer<Waiter>&) {}
};

void routines(benchmark::State& state, bool allDue) {
    ClassRegistry::global().add<Waiter>("Waiter");
    Engine engine(quiet());
    auto scene = std::make_shared<Scene>(engine, "bench", 0);
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 2000; ++i) {
        auto& w = scene->createObject("w" + std::to_string(i)).addComponent<Waiter>();
        w.wait = allDue ? 0 : 0.1 + 1.9 * (i % 100) / 99.0;
        waiters.push_back(&w);
    }
    engine.installScene(scene);
    engine.frame(kFrame);
    for (auto _ : state) engine.frame(kFrame);
    long resumes = 0;
    for (auto* w : waiters) resumes += w->resumes;
    state.counters["resumes_per_frame"] = double(resumes) / double(state.iterations() + 1);
    state.counters["ns_per_routine"] =
        benchmark::Counter(double(state.iterations()) * 2000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void routinesWaiting(benchmark::State& s) {
    routines(s, false);
}
void routinesAllDue(benchmark::State& s) {
    routines(s, true);
}
BENCHMARK(routinesWaiting)->Name("routines/2000_waiting_0.1_to_2s");
BENCHMARK(routinesAllDue)->Name("routines/2000_due_every_frame");

// The same work as the all-due case written by hand: a per-frame callback that keeps its own
// due time and does the routine's work when it falls due.
void handWrittenCallbacks(benchmark::State& state) {
    struct Timer {
        double due = 0;
        double wait = 0;
        long resumes = 0;
    };
    std::vector<Timer> timers(2000);
    std::vector<std::function<void(double)>> callbacks;
    for (auto& t : timers)
        callbacks.push_back([&t](double now) {
            if (now + 1e-7 < t.due) return;
            ++t.resumes;
            t.due = now + t.wait;
        });
    double now = 0;
    for (auto _ : state) {
        now += kFrame;
        for (auto& c : callbacks) c(now);
    }
    benchmark::DoNotOptimize(timers.data());
    state.counters["ns_per_routine"] =
        benchmark::Counter(double(state.iterations()) * 2000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(handWrittenCallbacks)->Name("routines/2000_hand_written_callbacks");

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

}  // namespace

BENCHMARK_MAIN();
