/*
 * Runs the program from its arguments to its exit code: a game in the window or headless, a
 * recording, the built-in player, a replay or the class schema. run() parses the options and reads
 * the outside files; play() then registers the classes, creates the Engine and hands it to one of
 * the loops, while a replay branches off first and builds an Engine of its own. Classes must be
 * registered before a scene loads, and whatever points into the Engine must be gone before it is.
 * Exit code 2 stands for unusable arguments or no display, 1 for missing game data or a failed
 * run.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/display_check.h"
#include "app/game_classes.h"
#include "app/options.h"
#include "app/paths.h"
#include "app/replay.h"
#include "app/replay_text.h"
#include "app/run_summary.h"
#include "app/state_digest.h"
#include "app/state_dump.h"
#include "app/step_script.h"
#include "app/window_autoplay.h"
#include "app/window_loop.h"
#include "app/window_replay.h"
#include "front/MenuController.h"
#include "front/register_front.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/class_info.h"
#include "platform/core/class_schema.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"
#include "platform/store/store.h"

#ifndef FW_ASSET_DIR
#define FW_ASSET_DIR "."
#endif
#ifndef FW_ASSETS_FROM_BINARY
#define FW_ASSETS_FROM_BINARY "../share/fieldwork"
#endif

namespace fw::app {

namespace {

// Registrations hold scenes; on every way out they let go before the engine they point into.
struct RegistrationReset {
    RegistrationReset() = default;
    RegistrationReset(const RegistrationReset&) = delete;
    RegistrationReset& operator=(const RegistrationReset&) = delete;
    ~RegistrationReset() { RegistrationBase::resetAll(); }
};

// What the run needs from outside files, all read before the store is opened.
struct Inputs {
    std::filesystem::path assets;
    BuildList buildList;
    std::optional<StepScript> steps;
    std::string commandLine;  // as given, for a recording's reader
};

// A missing step script is a wrong argument (2); missing game data, a broken install (1).
std::optional<Inputs> readInputs(const Options& o, int& code) {
    Inputs in;
    const std::filesystem::path exe = executableDir();
    // Four candidates, from the most explicit to the one fixed at build time. An unknown
    // executable directory stays empty, since joining it would give a path relative to the working
    // directory.
    in.assets = findAssets({o.assetDir, std::getenv("FIELDWORK_ASSETS"),
                            exe.empty() ? exe : exe / FW_ASSETS_FROM_BINARY, FW_ASSET_DIR});
    std::string error;
    in.buildList = BuildList::load(in.assets / "scenes" / "build_list.json", error);
    // Set before the script is tried: a bad build list leaves 1, a bad script changes it to 2. The
    // caller looks at the code only when nothing is returned.
    code = 1;
    if (error.empty() && !o.stepScript.empty()) {
        in.steps = StepScript::load(o.stepScript, error);
        code = 2;
    }
    if (error.empty()) return in;
    std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
    return std::nullopt;
}

void prepare(Engine& engine, Inputs& in) {
    // Moves the build list out, so `in` has none afterwards; in.assets is still needed by the
    // recorder and the routes.
    engine.setBuildList(std::move(in.buildList));
    std::string error;
    if (!engine.config().load(in.assets / "config" / "settings.json", error))
        engine.warnings().warn("settings: " + error);
    if (engine.store().startedEmpty())
        std::fprintf(stderr, "fieldwork: no saved progress yet; a new game starts in %s\n",
                     engine.store().file().parent_path().c_str());
}

// The values that outlive the menu scene, as the gameplay scene reads them (null: none chosen).
nlohmann::json frontSection() {
    const FrontValues v = frontValues();
    auto optional = [](const auto& o) { return o ? nlohmann::json(*o) : nlohmann::json(nullptr); };
    return {{"levelNo", v.levelNo},
            {"currentCar", optional(v.currentCar)},
            {"musicVolume", optional(v.musicVolume)},
            {"sfxVolume", optional(v.sfxVolume)}};
}

// The splash, or with --level the gameplay scene as if that level had been picked in the menu.
bool openFirstScene(Engine& engine, const Options& o) {
    if (!o.level) return engine.loadSceneNow(0);
    // Level and vehicle are set before the load because the gameplay scene reads them. Scene 0 is
    // the splash and 2 the gameplay scene.
    MenuController::levelNo = *o.level;
    setVehicleWithoutShowroom(o.vehicle);
    return engine.loadSceneNow(2);
}

// Headless, nobody could press the error screen's buttons: a failed load ends the run.
bool loadFailed(const Engine& engine) {
    if (engine.loadFailure().empty()) return false;
    std::fprintf(stderr, "fieldwork: a scene did not load:\n%s\n", engine.loadFailure().c_str());
    return true;
}

int runHeadless(Engine& engine, const Options& o, const std::optional<StepScript>& steps) {
    constexpr double kFrame = 1.0 / 60.0;
    // runSteps gets this same test, so a step script obeys the limits too. With both --frames and
    // --seconds, whichever is met first stops the run.
    auto keepGoing = [&] {
        if (engine.app().quitRequested() || !engine.loadFailure().empty()) return false;
        if (o.frames && long(engine.time().frameCount()) >= *o.frames) return false;
        // The 1e-9 absorbs rounding in the summed frame times: if sixty steps of 1/60 s add up to
        // just under 1, --seconds 1 still stops there instead of running one frame more.
        if (o.seconds && engine.time().gameTime() + 1e-9 >= *o.seconds) return false;
        return true;
    };
    auto frame = [&] { engine.frame(kFrame); };
    int code = 0;
    if (steps) {
        std::string error;
        if (!runSteps(*steps, engine, frame, keepGoing, error)) {
            std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
            code = 1;
        }
    } else {
        if (!o.frames && !o.seconds)
            std::fprintf(stderr,
                         "fieldwork: running headless until the game quits "
                         "(--seconds or --frames stop it sooner)\n");
        while (keepGoing()) frame();
    }
    // Checked after both ways of running, since a failed load merely makes keepGoing stop the
    // loop. Digest and summary are still printed, so a failed run shows how far it got.
    if (loadFailed(engine)) code = 1;
    if (o.digest) printFinalDigest(engine, stdout);
    std::printf("%s\n", runSummary(engine).c_str());
    return code;
}

WindowOptions windowOptions(const Options& o) {
    WindowOptions wo;
    wo.fullscreen = o.fullscreen;
    wo.noAds = o.noAds;
    wo.screenshot = o.screenshot;
    wo.screenshotAt = o.screenshotAt;
    wo.seconds = o.seconds;
    wo.frames = o.frames;
    wo.stepScript = o.stepScript;
    return wo;
}

// The built-in player: a demo in the game window, or headless where there is no display.
int autoplay(Engine& engine, const Options& o, const Inputs& in, bool windowed) {
    Routes routes;
    std::string error;
    if (!loadRoutes(in.assets / "scenes" / "autoplay_routes.json", routes, error)) {
        std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
        return 1;
    }
    const int code = windowed ? runAutoplayInWindow(engine, windowOptions(o), routes,
                                                    o.autoplayLevels, o.vehicle)
                              : runAutoplay(engine, *headlessSeat(engine), routes, o.autoplayLevels,
                                            o.vehicle, stdout);
    if (o.digest) printFinalDigest(engine, stdout);
    std::printf("%s\n", runSummary(engine).c_str());
    return code;
}

// The replay's store lives in memory, seeded as the recorded run's was: playing it back never
// touches the player's own progress.
int playReplay(const Options& o, Inputs& in) {
    std::string error;
    auto replay = Replay::load(o.replay, error);
    if (!replay) {
        std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
        return 2;
    }
    if (const std::string why = foreignReplay(*replay, in.assets); !why.empty()) {
        std::fprintf(stderr, "fieldwork: cannot play %s: %s\n", o.replay.c_str(), why.c_str());
        return 2;
    }
    registerGameClasses();
    addDumpSection("memory", frontSection);
    Engine engine;
    // Declared after the engine because locals are destroyed in reverse order: the registrations
    // are dropped first, while the engine they point into still exists.
    const RegistrationReset reset;
    engine.setBuildList(std::move(in.buildList));
    if (!engine.config().load(in.assets / "config" / "settings.json", error))
        engine.warnings().warn("settings: " + error);
    ReplayPlayer player(engine, *replay);
    // The store has to hold the recorded start values before the first frame runs.
    player.seedStore();
    if (o.headless) registerClipLengths();
    if (o.digest) printDigestsOfEndingScenes(engine, stdout);
    int code = 0;
    // beforeFrame() is evaluated before the frame it belongs to, and its result is that frame's
    // length, so the replay sets the pace rather than runHeadless's fixed step.
    if (o.headless) {
        while (!player.done()) engine.frame(player.beforeFrame());
    } else {
        code = runReplayInWindow(engine, windowOptions(o), player);
    }
    if (o.digest) printFinalDigest(engine, stdout);
    std::printf("%s\n", runSummary(engine).c_str());
    if (!replay->ended)
        std::fprintf(stderr,
                     "fieldwork: %s has no \"end\" line: the recorded run stopped early; its %lld "
                     "frames were played\n",
                     o.replay.c_str(), replay->frameCount);
    // Drift turns even a successful playback into 1; a recording without its end line is reported
    // above but does not change the code.
    if (player.drifted() == 0) return code;
    std::fprintf(stderr, "fieldwork: the replay drifted from the recorded run %d times\n",
                 player.drifted());
    return 1;
}

int play(const Options& o, Inputs& in) {
    // A replay leaves here, before the data directory is worked out, so the player's own store is
    // not opened.
    if (!o.replay.empty()) return playReplay(o, in);
    registerGameClasses();
    addDumpSection("memory", frontSection);
    EngineOptions eo;
    eo.dataDir = o.dataDir.empty()
                     ? defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                     : o.dataDir;
    Engine engine(eo);
    const RegistrationReset reset;
    prepare(engine, in);
    // Declared after the engine and the reset, so it is destroyed first, while the engine it
    // records is still there. It is opened before the first scene loads, so the recording can
    // cover the run from its start.
    std::unique_ptr<ReplayRecorder> recorder;
    if (!o.record.empty()) {
        recorder = std::make_unique<ReplayRecorder>(engine, in.assets);
        std::string error;
        if (!recorder->open(o.record, in.commandLine, error)) {
            std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
            return 1;
        }
    }
    if (o.digest) printDigestsOfEndingScenes(engine, stdout);
    // The window makes the clips; headless only needs their lengths.
    std::string noDisplay;
    // run() has already probed the display for plain window play, so only --autoplay probes here.
    // Without a usable display `windowed` is false and the built-in player runs headless instead
    // of failing.
    const bool windowed = !o.headless && (!o.autoplay || displayUsable(noDisplay));
    if (!windowed) registerClipLengths();
    if (o.autoplay) return autoplay(engine, o, in, windowed);
    if (!openFirstScene(engine, o)) {
        std::fprintf(stderr, "fieldwork: the first scene did not load:\n%s\n",
                     engine.lastLoadError().c_str());
        return 1;
    }
    if (o.headless) return runHeadless(engine, o, in.steps);
    const int code = runWindow(engine, windowOptions(o));
    // A recorded window run ends as its replay will, for the bug report to show both.
    if (o.digest) printFinalDigest(engine, stdout);
    if (recorder) std::printf("%s\n", runSummary(engine).c_str());
    return code;
}

// Needs the registry alone: no assets are read and no Engine is created, so it works without game
// data.
int writeSchema() {
    registerGameClasses();
    std::printf("%s\n", classSchema(ClassRegistry::global()).dump(2).c_str());
    return 0;
}

int run(const std::vector<std::string>& args) {
    std::string error;
    auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "fieldwork: %s\n%s", error.c_str(), usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options->schema) return writeSchema();
    int code = 0;
    auto inputs = readInputs(*options, code);
    if (!inputs) return code;
    for (const std::string& a : args)
        inputs->commandLine += (inputs->commandLine.empty() ? "" : " ") + escaped(a);
    // Comes after readInputs, so missing game data is reported before a missing display.
    // --headless needs no display and --autoplay can do without one.
    if (!options->headless && !options->autoplay && !displayUsable(error)) {
        std::fprintf(stderr,
                     "fieldwork: cannot open the game window: %s; play without a window "
                     "with --headless or --autoplay\n",
                     error.c_str());
        return 2;
    }
    return play(*options, *inputs);
}

}  // namespace
}  // namespace fw::app

int main(int argc, char** argv) {
    // argv[0], the program's name, is left out, so the recorded command line holds the arguments
    // alone.
    return fw::app::run(std::vector<std::string>(argv + 1, argv + argc));
}
