#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_classes.h"
#include "app/options.h"
#include "app/state_dump.h"
#include "app/step_script.h"
#include "app/window_autoplay.h"
#include "app/window_loop.h"
#include "front/MenuController.h"
#include "front/register_front.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"

#ifndef FW_ASSET_DIR
#define FW_ASSET_DIR "."
#endif

namespace fw::app {

namespace {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "fieldwork";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "fieldwork";
    return {};
}

std::filesystem::path assetDir(const Options& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    if (const char* env = std::getenv("FIELDWORK_ASSETS"); env && *env) return env;
    return FW_ASSET_DIR;
}

// False when the game's data cannot be found: nothing could be played.
bool prepare(Engine& engine, const Options& o) {
    const std::filesystem::path assets = assetDir(o);
    std::string error;
    BuildList list = BuildList::load(assets / "scenes" / "build_list.json", error);
    if (!error.empty()) {
        std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
        return false;
    }
    engine.setBuildList(std::move(list));
    if (!engine.config().load(assets / "config" / "settings.json", error))
        engine.warnings().warn("settings: " + error);
    return true;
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
    MenuController::levelNo = *o.level;
    setVehicleWithoutShowroom(o.vehicle);
    return engine.loadSceneNow(2);
}

int runHeadless(Engine& engine, const Options& o) {
    constexpr double kFrame = 1.0 / 60.0;
    auto keepGoing = [&] {
        if (engine.app().quitRequested()) return false;
        if (o.frames && long(engine.time().frameCount()) >= *o.frames) return false;
        if (o.seconds && engine.time().gameTime() + 1e-9 >= *o.seconds) return false;
        return true;
    };
    auto frame = [&] { engine.frame(kFrame); };
    if (!o.stepScript.empty()) {
        std::string error;
        auto script = StepScript::load(o.stepScript, error);
        if (!script) {
            std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
            return 2;
        }
        if (!runSteps(*script, engine, frame, keepGoing, error)) {
            std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!o.frames && !o.seconds)
        std::fprintf(stderr,
                     "fieldwork: running headless until the game quits "
                     "(--seconds or --frames stop it sooner)\n");
    while (keepGoing()) frame();
    return 0;
}

// The built-in player, headless or as a demo in the game window.
int autoplay(Engine& engine, const Options& o) {
    Routes routes;
    std::string error;
    if (!loadRoutes(assetDir(o) / "scenes" / "autoplay_routes.json", routes, error)) {
        std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
        return 1;
    }
    if (o.headless) {
        registerClipLengths();
        return runAutoplay(engine, *headlessSeat(engine), routes, o.autoplayLevels, o.vehicle,
                           stdout);
    }
    WindowOptions wo;
    wo.fullscreen = o.fullscreen;
    wo.noAds = o.noAds;
    wo.screenshot = o.screenshot;
    wo.screenshotAt = o.screenshotAt;
    return runAutoplayInWindow(engine, wo, routes, o.autoplayLevels, o.vehicle);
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
    registerGameClasses();
    addDumpSection("memory", frontSection);
    EngineOptions eo;
    eo.dataDir = options->dataDir.empty() ? defaultDataDir() : options->dataDir;
    int code = 0;
    {
        Engine engine(eo);
        if (!prepare(engine, *options)) return 1;
        if (options->autoplay) {
            code = autoplay(engine, *options);
            RegistrationBase::resetAll();
            return code;
        }
        if (!openFirstScene(engine, *options)) {
            std::fprintf(stderr, "fieldwork: the first scene did not load:\n%s\n",
                         engine.lastLoadError().c_str());
            return 1;
        }
        if (options->headless) {
            // The window makes the clips; headless only needs their lengths.
            registerClipLengths();
            code = runHeadless(engine, *options);
        } else {
            WindowOptions wo;
            wo.fullscreen = options->fullscreen;
            wo.noAds = options->noAds;
            wo.screenshot = options->screenshot;
            wo.screenshotAt = options->screenshotAt;
            wo.seconds = options->seconds;
            wo.frames = options->frames;
            wo.stepScript = options->stepScript;
            code = runWindow(engine, wo);
        }
        // Registrations hold scenes; they go before the engine they point into.
        RegistrationBase::resetAll();
    }
    return code;
}

}  // namespace
}  // namespace fw::app

int main(int argc, char** argv) {
    return fw::app::run(std::vector<std::string>(argv + 1, argv + argc));
}
