// Level 10 in the game window played with a gamepad that SDL makes up (a virtual joystick, as
// a pad plugged in): the left stick steers, the right trigger drives, X brakes, Start pauses,
// the D-pad moves the focus and A presses. It plays as a person with a pad does, from what the
// screen shows, at the window's own measured frame times, and records the run as a replay.
//   pad_driver --assets DIR --data-dir DIR --out DIR [--unplug-at SECONDS]
//   pad_driver --assets DIR --replay FILE      plays such a replay back headless
// Writes OUT/replay.txt, and a state dump at each moment a test looks at: paused.json,
// resumed.json, complete.json, home.json (or unplugging.json and, a second later,
// unplugged.json with --unplug-at, where the pad is pulled out mid-level). Prints the state digests
// and the run's summary as the game does.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_classes.h"
#include "app/replay.h"
#include "app/run_summary.h"
#include "app/state_digest.h"
#include "app/state_dump.h"
#include "app/window_loop.h"
#include "front/MenuController.h"
#include "front/register_front.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/ui/sight.h"
#include "platform/ui/ui_painter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The finish is about 60 m from the start; a person takes well under this.
constexpr double kGiveUpAfter = 150.0;
constexpr float kCruise = 4.f;  // m/s, as a careful player with a trolley drives
constexpr double kPauseAt = 8.0;

class Pad {
  public:
    bool attach() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        stick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        if (!stick_) std::fprintf(stderr, "pad_driver: no virtual pad: %s\n", SDL_GetError());
        return stick_ != nullptr;
    }
    void unplug() {
        if (!stick_) return;
        SDL_JoystickClose(stick_);
        SDL_JoystickDetachVirtual(index_);
        stick_ = nullptr;
    }
    void axis(SDL_GameControllerAxis a, float v) {
        if (stick_) SDL_JoystickSetVirtualAxis(stick_, a, Sint16(std::lround(v * 32767.f)));
    }
    void button(SDL_GameControllerButton b, bool down) {
        if (stick_) SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0);
    }
    // A press: down this frame, up on the next call of release().
    void press(SDL_GameControllerButton b) {
        button(b, true);
        pressed_.push_back(b);
    }
    void release() {
        for (auto b : pressed_) button(b, false);
        pressed_.clear();
    }
    bool busy() const { return !pressed_.empty(); }

  private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
    std::vector<SDL_GameControllerButton> pressed_;
};

fw::GameObject* named(fw::Engine& engine, const std::string& name) {
    if (!engine.scene()) return nullptr;
    for (const auto& o : engine.scene()->objects())
        if (o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

class Player {
  public:
    Player(fw::Engine& engine, fw::app::GameWindow& window, Pad& pad, std::filesystem::path out,
           double unplugAt)
        : engine_(engine), window_(window), pad_(pad), out_(std::move(out)), unplugAt_(unplugAt) {}

    // One frame's worth of a person's hands on the pad; false once there is nothing left to do.
    bool act() {
        if (pad_.busy()) {
            pad_.release();
            return true;
        }
        const double now = engine_.time().gameTime();
        if (now > kGiveUpAfter) return false;
        switch (stage_) {
            case Stage::ToStation:
            case Stage::ToFinish:
                if (unplugAt_ > 0 && now >= unplugAt_) return unplug();
                if (!paused_ && now >= kPauseAt) return pause();
                break;
            default:
                break;
        }
        // The panels stop game time: what follows them waits by the clock.
        const double clock = engine_.time().realTime();
        switch (stage_) {
            case Stage::ToStation:
                // The station's job done, the next row of arrows shows the way on.
                if (shown("Levels/Level10/L102arrows")) stage_ = Stage::ToFinish;
                drive("Levels/Level10/Station", 0.f);
                break;
            case Stage::ToFinish:
                drive("Levels/Level10/Finish", 4.f);
                if (named(engine_, "CompletePanel")) {
                    stage_ = Stage::Complete;
                    since_ = clock;
                }
                break;
            case Stage::Complete:
                hold(0, 0, true);
                if (since_ >= 0 && clock - since_ < 1.0) break;
                if (since_ >= 0) dump("complete.json");
                since_ = -1;
                // After the last level the game complete panel lies over it, with MAIN MENU.
                if (!focusAndPress("Menu")) break;
                stage_ = Stage::Home;
                since_ = clock;
                break;
            case Stage::Home:
                if (engine_.scene() && engine_.scene()->name() == "MainMenu") {
                    dump("home.json");
                    return false;
                }
                if (clock - since_ > 5) return false;
                // A press that only closed an advertisement over the panel is made again.
                if (clock - since_ > 0.5) focusAndPress("Menu");
                break;
            case Stage::Unplugged:
                if (clock - since_ < 1.0) break;
                dump("unplugged.json");
                return false;
        }
        return true;
    }

  private:
    enum class Stage { ToStation, ToFinish, Complete, Home, Unplugged };

    bool shown(const char* path) const {
        const fw::GameObject* o = engine_.scene() ? engine_.scene()->find(path) : nullptr;
        return o && fw::drawn(*o);
    }
    void dump(const char* file) {
        std::ofstream(out_ / file) << fw::app::dumpState(engine_).dump(2) << "\n";
    }
    void hold(float steer, float throttle, bool brake) {
        pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, steer);
        pad_.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, throttle);
        pad_.button(SDL_CONTROLLER_BUTTON_X, brake);
    }
    // Keeps to the line the arrows run along, at a walking pace, and stops `beyond` metres
    // past the goal.
    void drive(const char* goal, float beyond) {
        fw::Scene* scene = engine_.scene();
        fw::GameObject* tractor = scene ? scene->find("Tractors/Tractor1") : nullptr;
        fw::GameObject* to = scene ? scene->find(goal) : nullptr;
        if (to && !to->activeInHierarchy()) to = nullptr;
        if (!tractor || !to) return hold(0, 0, false);
        const fw::Vec3 p = tractor->position(), f = tractor->forward();
        const double now = engine_.time().gameTime();
        const float speed =
            lastTime_ < now ? glm::length(p - lastPos_) / float(now - lastTime_) : 0.f;
        lastPos_ = p;
        lastTime_ = now;
        const float off = p.x - to->position().x;
        if (p.z > to->position().z + beyond - 1.5f) return hold(0, 0, true);
        const float steer = std::clamp(-(0.15f * off + 1.5f * f.x), -1.f, 1.f);
        hold(steer, speed < kCruise ? 1.f : 0.f, false);
    }
    // Start, a look at the pause panel, then the focus onto RESUME and A until the panel goes
    // (a first A may only close an advertisement over it, as the README says).
    bool pause() {
        const bool shown = named(engine_, "PausePanel") != nullptr;
        if (!shown && !startPressed_) {
            hold(0, 0, false);
            pad_.press(SDL_CONTROLLER_BUTTON_START);
            startPressed_ = true;
            return true;
        }
        if (!shown) {
            dump("resumed.json");
            paused_ = true;
            focusMoves_ = 0;
            return true;
        }
        if (!pausedDump_) {
            dump("paused.json");
            pausedDump_ = true;
        }
        focusAndPress("Resume");
        return true;
    }
    // The D-pad until the screen shows the focus on `name`, then A; true once pressed.
    bool focusAndPress(const std::string& name) {
        const fw::GameObject* f = window_.painter().focused();
        if (f && f->name() == name) {
            pad_.press(SDL_CONTROLLER_BUTTON_A);
            return true;
        }
        if (++focusMoves_ > 12) return false;
        pad_.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        return false;
    }
    bool unplug() {
        dump("unplugging.json");
        hold(0, 1, false);
        pad_.unplug();
        stage_ = Stage::Unplugged;
        since_ = engine_.time().realTime();
        return true;
    }

  private:
    fw::Engine& engine_;
    fw::app::GameWindow& window_;
    Pad& pad_;
    std::filesystem::path out_;
    double unplugAt_;
    Stage stage_ = Stage::ToStation;
    bool paused_ = false, pausedDump_ = false, startPressed_ = false;
    int focusMoves_ = 0;
    double since_ = 0;
    fw::Vec3 lastPos_{0.f};
    double lastTime_ = -1;
};

int play(fw::Engine& engine, const std::filesystem::path& out, double unplugAt) {
    fw::app::GameWindow window(engine);
    fw::app::WindowOptions wo;
    wo.width = 320;
    wo.height = 180;
    wo.msaa = 0;
    wo.shadowMapSize = 0;
    std::string error;
    Pad pad;
    if (!window.open(wo, error) || !pad.attach()) {
        std::fprintf(stderr, "pad_driver: %s\n", error.c_str());
        return 1;
    }
    Player player(engine, window, pad, out, unplugAt);
    Clock::time_point last = Clock::now();
    bool first = true;
    for (bool going = true; going;) {
        const Clock::time_point start = Clock::now();
        // The window's own rule: the measured frame time, capped.
        const double dt =
            first ? 1.0 / 60
                  : std::clamp(std::chrono::duration<double>(start - last).count(), 0.0, 0.1);
        first = false;
        last = start;
        going = player.act();
        if (!window.frame(dt)) break;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(1.0 / 60));
    }
    pad.unplug();
    return 0;
}

}  // namespace

// As `fieldwork --replay FILE --headless --digest` does; a replay carries its build's identity,
// so the program that recorded it plays it back.
int replayHeadless(const std::filesystem::path& assets, const std::filesystem::path& file) {
    std::string error;
    auto replay = fw::app::Replay::load(file, error);
    if (replay) error = fw::app::foreignReplay(*replay, assets);
    if (!error.empty()) {
        std::fprintf(stderr, "pad_driver: %s\n", error.c_str());
        return 2;
    }
    fw::Engine engine;
    engine.setBuildList(fw::BuildList::load(assets / "scenes" / "build_list.json", error));
    engine.config().load(assets / "config" / "settings.json", error);
    fw::registerClipLengths();
    fw::app::ReplayPlayer player(engine, *replay);
    player.seedStore();
    fw::app::printDigestsOfEndingScenes(engine, stdout);
    while (!player.done()) engine.frame(player.beforeFrame());
    fw::app::printFinalDigest(engine, stdout);
    std::printf("%s\n", fw::app::runSummary(engine).c_str());
    engine.setBeforeSceneEnds({});
    fw::RegistrationBase::resetAll();
    return player.drifted() == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    std::filesystem::path assets, dataDir, out;
    std::filesystem::path replay;
    double unplugAt = 0;
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        if (a[i] == "--assets")
            assets = a[i + 1];
        else if (a[i] == "--data-dir")
            dataDir = a[i + 1];
        else if (a[i] == "--out")
            out = a[i + 1];
        else if (a[i] == "--unplug-at")
            unplugAt = std::atof(a[i + 1].c_str());
        else if (a[i] == "--replay")
            replay = a[i + 1];
    }
    fw::app::registerGameClasses();
    registerFrontScripts();
    if (!replay.empty()) return replayHeadless(assets, replay);
    int code = 0;
    {
        fw::EngineOptions eo;
        eo.dataDir = dataDir;
        fw::Engine engine(eo);
        std::string error;
        engine.setBuildList(fw::BuildList::load(assets / "scenes" / "build_list.json", error));
        engine.config().load(assets / "config" / "settings.json", error);
        fw::app::ReplayRecorder recorder(engine, assets);
        if (!recorder.open(out / "replay.txt", "pad_driver", error)) {
            std::fprintf(stderr, "pad_driver: %s\n", error.c_str());
            return 1;
        }
        fw::app::printDigestsOfEndingScenes(engine, stdout);
        MenuController::levelNo = 10;
        setVehicleWithoutShowroom(0);
        if (!engine.loadSceneNow(2)) {
            std::fprintf(stderr, "pad_driver: %s\n", engine.lastLoadError().c_str());
            return 1;
        }
        code = play(engine, out, unplugAt);
        fw::app::printFinalDigest(engine, stdout);
        std::printf("%s\n", fw::app::runSummary(engine).c_str());
        engine.setBeforeSceneEnds({});
        fw::RegistrationBase::resetAll();
    }
    return code;
}
