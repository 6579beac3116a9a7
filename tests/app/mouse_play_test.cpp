// A level played in the game window under Xvfb with the mouse alone, on the on-screen controls:
// real pointer moves and button presses sent through XTest (xdotool), the path a mouse takes
// into SDL. One pointer holds one control at a time, so the player alternates as a person with
// a mouse does: holds GO, lets go, holds a steering button, and so on. It presses the pause
// button, RESUME and the last panel's MAIN MENU the same way. It watches the screen through
// the state the game dumps four times a second.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "app/window_touch_controls.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"
#include "support/game_process.h"
#include "support/gameplay_fixture.h"
#include "support/virtual_screen.h"
#include "support/x_pointer.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;
using app::TouchDrivingControls;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 360;
constexpr double kPauseAt = 6.0;  // game seconds into the level

std::optional<nlohmann::json> readState(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

const nlohmann::json* objectIn(const nlohmann::json& state, const std::string& path) {
    for (const auto& o : state["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

bool liveIn(const nlohmann::json& state, const std::string& path) {
    const nlohmann::json* o = objectIn(state, path);
    return o && (*o)["live"].get<bool>();
}

std::optional<Vec3> groundAt(const nlohmann::json& state, const std::string& path) {
    const nlohmann::json* o = objectIn(state, path);
    if (!o) return std::nullopt;
    return Vec3((*o)["position"][0].get<float>(), 0.f, (*o)["position"][2].get<float>());
}

// Window pixels of what the player clicks: the scene's buttons as the window lays them out,
// and the driving controls.
struct Targets {
    Vec2 pause, resume, menu, go, left, right;
};

// What the mouse holds down: one control at a time.
enum class Hold { None, Go, Left, Right };

// A place to drive through: reached within `within` metres, or, for a goal, once passed close
// by.
struct Waypoint {
    Vec3 at;
    float within = 3;
    bool passable = true;
};

// The control a mouse player holds to head through `points`: GO while the next point is ahead,
// a steering button while it is off to a side, and GO again when the tractor is nearly
// stopped, since a standing tractor does not turn.
class MouseDriver {
  public:
    explicit MouseDriver(std::vector<Waypoint> points) : points_(std::move(points)) {}
    Hold choose(const Vec3& at, const Vec3& forward, float speed) {
        while (next_ < points_.size()) {
            const Waypoint& w = points_[next_];
            const Vec3 to = w.at - at;
            const bool passed = w.passable && glm::length(to) < 7 && glm::dot(to, forward) < 0;
            if (glm::length(to) > w.within && !passed) break;
            ++next_;
        }
        if (next_ >= points_.size()) return Hold::None;
        const Vec3 to = points_[next_].at - at;
        const Vec3 right(forward.z, 0.f, -forward.x);
        const float angle = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, forward)));
        if (std::abs(angle) < 6 || speed < 1.f) return Hold::Go;
        return angle > 0 ? Hold::Right : Hold::Left;
    }
    size_t reached() const { return next_; }

  private:
    std::vector<Waypoint> points_;
    size_t next_ = 0;
};

class MousePlay : public GameplayFixture {
  protected:
    void SetUp() override {
        if (!VirtualScreen::available() || !XPointer::available())
            GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/bootstrap)";
    }

    void holdOn(Hold want, const Targets& t) {
        if (want == held_) return;
        if (held_ != Hold::None) mouse_->release();
        held_ = want;
        if (want == Hold::None) return;
        mouse_->moveTo(want == Hold::Go ? t.go : want == Hold::Left ? t.left : t.right);
        mouse_->press();
        ++holds_[int(want)];
    }

    // The scene's buttons and the driving controls where a 640x360 window shows them.
    Targets targets() {
        openLevel(10, 0);
        step();
        const UiLayout l(kWidth, kHeight);
        auto centre = [&](const std::string& path) { return l.rectOf(object(path)).centre(); };
        Targets t;
        t.pause = centre("VehicleCanvas/PauseButton");
        t.resume = centre("VehicleCanvas/PausePanel/Box/Resume");
        t.menu = centre("OutcomeCanvas/GameCompletePanel/Box/Menu");
        t.go = TouchDrivingControls::throttlePedal(l).centre();
        t.left = TouchDrivingControls::leftButton(l).centre;
        t.right = TouchDrivingControls::rightButton(l).centre;
        // The road runs straight: a swerve 4 m to its right and back plays the steering too,
        // and only counts when driven right through.
        const Vec3 station = object("Levels/Level10/Station").position();
        points_ = {{station},
                   {station + Vec3(4, 0, 12), 1.5f, false},
                   {object("Levels/Level10/Finish").position()}};
        return t;
    }

    std::string log() const {
        std::ifstream in(dir_.path() / "game.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    TempDir dir_;
    std::optional<XPointer> mouse_;
    std::vector<Waypoint> points_;
    Hold held_ = Hold::None;
    int holds_[4] = {};
    std::optional<nlohmann::json> paused_, resumed_, complete_, home_;
    size_t reached_ = 0;
};

TEST_F(MousePlay, LevelTenIsPlayedToItsCompletePanelWithTheMouseAlone) {
    const Targets t = targets();
    RegistrationBase::resetAll();

    const VirtualScreen screen(kWidth, kHeight, dir_.path() / "xvfb.log");
    ASSERT_FALSE(screen.display().empty()) << "no virtual screen";
    mouse_.emplace(screen.display());
    const fs::path state = dir_.path() / "state.json", script = dir_.path() / "watch.txt";
    {
        std::ofstream s(script);
        for (int i = 0; i < 4 * 300; ++i) s << "wait 0.25\ndump " << state.string() << "\n";
        s << "quit\n";
    }
    Launch how;
    how.env = screen.environment();
    how.env.push_back("SDL_AUDIODRIVER=dummy");
    how.log = dir_.path() / "game.log";
    const pid_t game = startProgram(
        {FW_WINDOW_DRIVER, "--assets", FW_ASSET_DIR, "--data-dir", (dir_.path() / "data").string(),
         "--size", std::to_string(kWidth), std::to_string(kHeight), "--shadow-map", "0", "--pace",
         "2", "--no-ads", "--level", "10", "--script", script.string()},
        how);
    ASSERT_GT(game, 0);

    MouseDriver driver(points_);
    enum class Stage { Drive, Paused, Complete, Home, Done } stage = Stage::Drive;
    Vec3 last(0.f);
    double lastTime = -1, clickedAt = 0;
    auto lastChange = Clock::now();
    fs::file_time_type seen{};
    auto realNow = [] {
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    };
    while (stage != Stage::Done && waitpid(game, nullptr, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::error_code ec;
        const auto stamp = fs::last_write_time(state, ec);
        if (ec || stamp == seen) {
            if (Clock::now() - lastChange > std::chrono::seconds(60)) break;
            continue;
        }
        const auto s = readState(state);
        if (!s) continue;
        seen = stamp;
        lastChange = Clock::now();
        const double now = (*s)["gameTime"].get<double>();
        switch (stage) {
            case Stage::Drive: {
                if (liveIn(*s, "OutcomeCanvas/CompletePanel")) {
                    holdOn(Hold::None, t);
                    complete_ = s;
                    stage = Stage::Complete;
                    clickedAt = realNow();
                    break;
                }
                if (!paused_ && now >= kPauseAt) {
                    holdOn(Hold::None, t);
                    mouse_->click(t.pause);
                    stage = Stage::Paused;
                    clickedAt = realNow();
                    break;
                }
                // Before the opening hands the tractor over there are no driving controls.
                if (!liveIn(*s, "VehicleControls")) {
                    holdOn(Hold::None, t);
                    break;
                }
                const auto at = groundAt(*s, "Tractors/Tractor1");
                const auto hood = groundAt(*s, "Tractors/Tractor1/Hood");
                if (!at || !hood) break;
                const float speed = lastTime >= 0 && now > lastTime
                                        ? glm::length(*at - last) / float(now - lastTime)
                                        : 0.f;
                last = *at;
                lastTime = now;
                holdOn(driver.choose(*at, glm::normalize(*hood - *at), speed), t);
                break;
            }
            case Stage::Paused:
                if (!paused_ && liveIn(*s, "VehicleCanvas/PausePanel")) {
                    paused_ = s;
                    mouse_->click(t.resume);
                    clickedAt = realNow();
                } else if (paused_ && !liveIn(*s, "VehicleCanvas/PausePanel")) {
                    resumed_ = s;
                    stage = Stage::Drive;
                } else if (realNow() - clickedAt > 5) {
                    stage = Stage::Done;  // the press went unanswered: the test fails below
                }
                break;
            case Stage::Complete:
                // A second to look at the panel, then MAIN MENU on the game complete panel.
                if (realNow() - clickedAt < 1) break;
                complete_ = s;
                mouse_->click(t.menu);
                clickedAt = realNow();
                stage = Stage::Home;
                break;
            case Stage::Home:
                if ((*s)["scene"].is_object() && (*s)["scene"]["name"] == "MainMenu") {
                    home_ = s;
                    stage = Stage::Done;
                } else if (realNow() - clickedAt > 5) {
                    stage = Stage::Done;
                }
                break;
            case Stage::Done:
                break;
        }
    }
    holdOn(Hold::None, t);
    if (waitpid(game, nullptr, WNOHANG) == 0) {
        kill(game, SIGTERM);
        waitpid(game, nullptr, 0);
    }
    reached_ = driver.reached();

    ASSERT_TRUE(paused_) << "the pause button did not open the pause panel\n" << log();
    ASSERT_TRUE(resumed_) << "RESUME did not close the pause panel\n" << log();
    EXPECT_FALSE(liveIn(*resumed_, "OutcomeCanvas/CompletePanel"));
    ASSERT_TRUE(complete_) << "reached " << reached_ << " of 3 points\n" << log();
    EXPECT_TRUE(liveIn(*complete_, "OutcomeCanvas/GameCompletePanel"));
    EXPECT_EQ((*complete_)["store"]["Coin"], 1000);
    ASSERT_TRUE(home_) << "MAIN MENU was not pressed\n" << log();
    // Out to the swerve and back: both steering buttons, taking turns with GO.
    EXPECT_GT(holds_[int(Hold::Go)], 2);
    EXPECT_GT(holds_[int(Hold::Right)], 0);
    EXPECT_GT(holds_[int(Hold::Left)], 0);
}

}  // namespace
}  // namespace fw::test
