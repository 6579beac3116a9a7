// The game binary killed at random moments while it buys tractors and completes a level: after
// every kill the next start finds the paired values agreeing, and nothing taken for damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/warnings.h"
#include "platform/store/store.h"
#include "support/game_process.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Buys vehicles 1, 2 and 3 in the showroom, one save each.
constexpr const char* kBuySteps =
    "wait 1.2\n"
    "click Canvas/MainmenuPanel/PlayButton\n"
    "wait 0.1\n"
    "click Canvas/vehicleSelectionPanel/nextButton\n"
    "click Canvas/vehicleSelectionPanel/BuyButton\n"
    "click Canvas/vehicleSelectionPanel/nextButton\n"
    "click Canvas/vehicleSelectionPanel/BuyButton\n"
    "click Canvas/vehicleSelectionPanel/nextButton\n"
    "click Canvas/vehicleSelectionPanel/BuyButton\n";

// Cars are indexed by vehicle number, so car[0] is a filler that stays 0 and car[k] mirrors the
// key "Car" plus k.
struct State {
    int coin = 0, levels = 0, car[4] = {};
};

// Opens the folder as the next start would and returns whatever values it gives, even when there
// was a problem. `trouble` is written on failure and otherwise left alone, so the caller must pass
// it in empty.
State read(const fs::path& dir, std::string& trouble) {
    Warnings w;
    w.setEcho(false);
    Store s(dir, &w);
    if (w.contains("damaged") || w.contains("could not be used") || !s.loaded())
        trouble = w.entries().empty() ? "not read" : w.entries()[0].text;
    return {s.getInt("Coin"),
            s.getInt("levels"),
            {0, s.getInt("Car1"), s.getInt("Car2"), s.getInt("Car3")}};
}

// Puts all five keys in one update. The zeros matter as much as the coins: they take back the cars
// bought in the previous round, so each round starts from the same state.
void write(const fs::path& dir, const State& st) {
    Store s(dir);
    s.update([&](Store::Change& c) {
        c.setInt("Coin", st.coin);
        c.setInt("levels", st.levels);
        for (int k = 1; k <= 3; ++k) c.setInt("Car" + std::to_string(k), st.car[k]);
    });
}

// The states a run may leave: its saves applied in order, each whole.
bool agrees(const State& s, bool buying) {
    if (buying) {
        // The prices are running totals, not the price of each car. With cars 1 and 2 saved as 1
        // and 2 and car 3 as 0, `bought` is 2 and the coins must be 20000 - 6000 = 14000.
        const int prices[] = {0, 2000, 6000, 12000};  // after 0, 1, 2 or 3 purchases
        int bought = 0;
        while (bought < 3 && s.car[bought + 1] == bought + 1) ++bought;
        // Cars are bought in order, so a value after the first gap is wrong: cars 1, 0, 3 stop the
        // count at 1 and fail here on car 3.
        for (int k = bought + 1; k <= 3; ++k)
            if (s.car[k] != 0) return false;
        return s.levels == 3 && s.coin == 20000 - prices[bought];
    }
    // Completing level 10 with the marker at 3 pays 1000 and raises it to 11.
    const bool none = s.coin == 20000 && s.levels == 3, both = s.coin == 21000 && s.levels == 11;
    // Either half of the reward alone is torn: 21000 coins with the marker still at 3 matches
    // neither case.
    return (none || both) && s.car[1] == 0 && s.car[2] == 0 && s.car[3] == 0;
}

// Shared by all workers. The counters are atomic, while `firstFault` is a string and needs `m`;
// the test reads it without the lock after joining the threads.
struct Tally {
    std::atomic<int> kills{0}, midSave{0}, torn{0};
    std::mutex m;
    std::string firstFault;
};

// One worker: its own data folder, alternating purchases and a level's completion.
void killRuns(const fs::path& root, int worker, int runs, double buySeconds, double levelSeconds,
              Tally& t) {
    // A folder for each worker keeps one game's saves and journal away from another's.
    const fs::path dir = root / ("w" + std::to_string(worker)), steps = dir / "buy.steps";
    fs::create_directories(dir);
    std::ofstream(steps) << kBuySteps;
    // A fixed seed for each worker (1, 7920, 15839, 23758) repeats the same draws in every run,
    // though where a kill lands still depends on the machine's timing.
    std::mt19937 rng(7919u * unsigned(worker) + 1);
    for (int i = 0; i < runs; ++i) {
        const bool buying = i % 2 == 0;
        write(dir, {20000, 3, {}});
        std::vector<std::string> args = {FW_BINARY,    "--headless", "--assets",
                                         FW_ASSET_DIR, "--data-dir", dir.string()};
        if (buying) {
            args.insert(args.end(), {"--script", steps.string()});
        } else {
            args.insert(args.end(), {"--autoplay", "--levels", "10"});
        }
        // The delay scales with the measured run, so the kills spread over the game's life on a
        // slow machine too. A run of 4 s is killed between 1.2 and 4.2 s; the part above 1 reaches
        // past the usual end.
        const double span = buying ? buySeconds : levelSeconds;
        const auto delay = std::chrono::duration<double>(
            std::uniform_real_distribution<double>(0.3, 1.05)(rng) * span);
        const pid_t pid = startProgram(args);
        // A failed start is not counted in `kills`, so the final count falls short and the test
        // fails rather than passing on fewer rounds.
        if (pid < 0) continue;
        std::this_thread::sleep_for(delay);
        // The signal must come before the wait. A game that has already ended keeps its pid until
        // it is waited for, so the kill cannot reach another process.
        kill(pid, SIGKILL);
        waitProgram(pid);
        ++t.kills;
        // Look for the journal before read(): SQLite rolls a leftover journal back and removes it
        // when the database is next read, and the evidence of an interrupted save would be gone.
        if (fs::exists(dir / "progress.db-journal")) ++t.midSave;
        std::string trouble;
        const State s = read(dir, trouble);
        if (!trouble.empty() || !agrees(s, buying)) {
            ++t.torn;
            std::lock_guard lock(t.m);
            if (t.firstFault.empty())
                t.firstFault = (buying ? "purchases: " : "level: ") + trouble + " coin " +
                               std::to_string(s.coin) + " levels " + std::to_string(s.levels) +
                               " cars " + std::to_string(s.car[1]) + std::to_string(s.car[2]) +
                               std::to_string(s.car[3]);
        }
    }
}

// Measures start-up and exit along with the play, as the kill delays also count from the launch.
// The exit status is not looked at, so the caller checks the saved values to know the run did its
// work.
double timedRun(const std::vector<std::string>& args) {
    const auto start = Clock::now();
    waitProgram(startProgram(args));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(Kills, ThePairsAgreeAfterEveryKill) {
    TempDir tmp("fieldwork-kills");
    const fs::path probe = tmp.path() / "probe";
    fs::create_directories(probe);
    std::ofstream(probe / "buy.steps") << kBuySteps;
    write(probe, {20000, 3, {}});
    const std::vector<std::string> base = {FW_BINARY,    "--headless", "--assets",
                                           FW_ASSET_DIR, "--data-dir", probe.string()};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = base;
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    // A whole run of each kind sets the span the kills fall in.
    const double buySeconds = timedRun(with({"--script", (probe / "buy.steps").string()}));
    std::string trouble;
    // Three purchases cost 12000 of the 20000 coins. Without this check a script that bought
    // nothing would give a meaningless span, and the kills would test no saves.
    ASSERT_EQ(read(probe, trouble).coin, 8000) << "the purchases did not run";
    write(probe, {20000, 3, {}});
    const double levelSeconds = timedRun(with({"--autoplay", "--levels", "10"}));
    ASSERT_EQ(read(probe, trouble).levels, 11) << "the level did not complete";

    constexpr int kWorkers = 4, kRuns = 75;
    Tally t;
    std::vector<std::thread> workers;
    // std::thread copies its arguments, and a Tally with its mutex and atomics cannot be copied,
    // hence std::ref. `t` and `tmp` must outlive the workers, which the joins below ensure.
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back(killRuns, tmp.path(), w, kRuns, buySeconds, levelSeconds, std::ref(t));
    for (auto& w : workers) w.join();
    std::printf("kills: %d (%d during a save), inconsistent: %d\n", t.kills.load(),
                t.midSave.load(), t.torn.load());
    EXPECT_EQ(t.kills.load(), kWorkers * kRuns);
    EXPECT_EQ(t.torn.load(), 0) << t.firstFault;
}

}  // namespace
}  // namespace fw::test
