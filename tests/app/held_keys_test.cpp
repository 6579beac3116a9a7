// Levels played in the game window under Xvfb through real key presses: a player who watches
// the screen (here: the state the game dumps twice a second) and holds W, A and D, sent
// to the window as X key events through XTest (xdotool). No step-script clicks or keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "app/autoplay_sight.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/game_process.h"
#include "support/gameplay_fixture.h"
#include "support/virtual_screen.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// Starts a program of ours in the background, its output added to `log`; returns its pid.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& log) {
    Launch how;
    how.env = env;
    how.log = log;
    how.appendLog = true;
    return startProgram(argv, how);
}

bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// The state the game last dumped; none while it is being written.
std::optional<nlohmann::json> readState(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

Vec3 positionOf(const nlohmann::json& state, const std::string& path, bool& found) {
    for (const auto& o : state["objects"])
        if (o["path"] == path) {
            found = true;
            return {o["position"][0].get<float>(), 0.f, o["position"][2].get<float>()};
        }
    found = false;
    return Vec3(0.f);
}

bool liveIn(const nlohmann::json& state, const std::string& path) {
    for (const auto& o : state["objects"])
        if (o["path"] == path) return o["live"].get<bool>();
    return false;
}

// The keys a driver holds to go through `points`: W all the way, A or D while the next point
// is off to a side. A point counts once within 3 m, or once passed close by.
class KeyDriver {
  public:
    explicit KeyDriver(std::vector<Vec3> points) : points_(std::move(points)) {}
    std::set<std::string> keys(const Vec3& at, const Vec3& forward) {
        while (next_ < points_.size()) {
            const Vec3 to = points_[next_] - at;
            if (glm::length(to) > 3 && !(glm::length(to) < 7 && glm::dot(to, forward) < 0)) break;
            ++next_;
        }
        if (next_ >= points_.size()) return {"space"};
        const Vec3 to = points_[next_] - at;
        const Vec3 right(forward.z, 0.f, -forward.x);
        const float side = glm::dot(to, right), ahead = glm::dot(to, forward);
        const float angle = glm::degrees(std::atan2(side, ahead));
        if (angle > 4) return {"w", "d"};
        if (angle < -4) return {"w", "a"};
        return {"w"};
    }
    size_t reached() const { return next_; }

  private:
    std::vector<Vec3> points_;
    size_t next_ = 0;
};

class HeldKeys : public GameplayFixture {
  protected:
    void SetUp() override {
        if (!VirtualScreen::available() || !fs::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/bootstrap)";
    }

    void send(const std::string& display, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"/usr/bin/xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = start(argv, {"DISPLAY=" + display}, dir.path() / "xdotool.log");
        if (pid > 0) waitpid(pid, nullptr, 0);
    }

    // Plays level `level` with tractor 0 in the window by held keys through `points`; true
    // once `done` holds for what the game shows.
    bool playByKeys(int level, const std::vector<Vec3>& points,
                    const std::function<bool(const nlohmann::json&)>& done) {
        const VirtualScreen screen(640, 360, dir.path() / "xvfb.log");
        if (screen.display().empty()) return false;
        const fs::path state = dir.path() / "state.json", script = dir.path() / "watch.txt";
        {
            std::ofstream s(script);
            for (int i = 0; i < 2 * 280; ++i) s << "wait 0.5\ndump " << state.string() << "\n";
            s << "quit\n";
        }
        std::vector<std::string> env = screen.environment();
        env.push_back("SDL_AUDIODRIVER=dummy");
        const pid_t game =
            start({FW_WINDOW_DRIVER, "--assets", FW_ASSET_DIR, "--data-dir",
                   (dir.path() / "data").string(), "--size", "320", "180", "--shadow-map", "0",
                   "--pace", "4", "--level", std::to_string(level), "--script", script.string()},
                  env, dir.path() / "game.log");
        if (game <= 0) return false;
        KeyDriver driver(points);
        std::set<std::string> held;
        bool complete = false, pointerIn = false;
        auto lastChange = std::chrono::steady_clock::now();
        fs::file_time_type seen{};
        while (!complete && !exited(game)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            std::error_code ec;
            const auto stamp = fs::last_write_time(state, ec);
            if (ec || stamp == seen) {
                if (std::chrono::steady_clock::now() - lastChange > std::chrono::seconds(60)) break;
                continue;
            }
            const auto s = readState(state);
            if (!s) continue;
            seen = stamp;
            lastChange = std::chrono::steady_clock::now();
            if (!pointerIn) {
                // Keys go where the pointer is: over the window, in the middle of the screen.
                send(screen.display(), {"mousemove", "320", "180"});
                pointerIn = true;
            }
            complete = done(*s);
            bool a = false, b = false;
            const Vec3 at = positionOf(*s, "Tractors/Tractor1", a);
            const Vec3 hood = positionOf(*s, "Tractors/Tractor1/Hood", b);
            if (!a || !b || complete) continue;
            const std::set<std::string> want = driver.keys(at, glm::normalize(hood - at));
            for (const std::string& k : held)
                if (!want.count(k)) send(screen.display(), {"keyup", k});
            for (const std::string& k : want)
                if (!held.count(k)) send(screen.display(), {"keydown", k});
            held = want;
        }
        for (const std::string& k : held) send(screen.display(), {"keyup", k});
        if (!exited(game)) {
            kill(game, SIGTERM);
            waitpid(game, nullptr, 0);
        }
        reached = driver.reached();
        return complete;
    }

    std::string log() const {
        std::ifstream in(dir.path() / "game.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    TempDir dir;
    size_t reached = 0;
};

bool completePanelUp(const nlohmann::json& state) {
    return liveIn(state, "OutcomeCanvas/CompletePanel");
}

// Level 10 by the keyboard: up to the station, where the sheep appear, and on to the finish.
TEST_F(HeldKeys, LevelTenIsPlayedToItsCompletePanel) {
    openLevel(10, 0);
    step();
    const std::vector<Vec3> points = {object("Levels/Level10/Station").position(),
                                      object("Levels/Level10/Finish").position()};
    RegistrationBase::resetAll();
    EXPECT_TRUE(playByKeys(10, points, completePanelUp)) << "reached " << reached << " of 2\n"
                                                         << log();
}

// Level 2 by the keyboard: passes over the drawn field, the plough down, until the bar shows a
// quarter of the field's twenty patches ploughed. Held keys to a complete panel are level 10's;
// ploughing the rest of the field is the same driving again, played headless by the e2e tests.
TEST_F(HeldKeys, LevelTwosFieldIsPloughedByHeldKeys) {
    openLevel(2, 0);
    step();
    const float turn = 2.2f * component<VehicleController>("Tractors/Tractor1").turningRadius();
    const auto passes =
        app::passesOver(drawnBounds(object("Levels/Level2/WorkField/effecton")), 6, turn);
    RegistrationBase::resetAll();
    const std::string bar = "Tractors/Tractor1/JobHud/parentfillbar/Fillbar";
    float fill = 0;
    auto quarterPloughed = [&](const nlohmann::json& state) {
        const auto& images = state["images"];
        if (!liveIn(state, bar) || !images.contains(bar)) return false;
        fill = images[bar]["fillAmount"].get<float>();
        return fill >= 5 * 0.05f - 1e-4f;
    };
    EXPECT_TRUE(playByKeys(2, passes, quarterPloughed))
        << "reached " << reached << " of " << passes.size() << ", the bar at " << fill << "\n"
        << log();
}

}  // namespace
}  // namespace fw::test
