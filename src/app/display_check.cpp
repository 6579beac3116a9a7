#include "app/display_check.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace fw::app {

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Tries only the drivers that DISPLAY and WAYLAND_DISPLAY name, so that a dead display is not
// followed by SDL's probes of every other driver (each with noise of its own); with
// SDL_VIDEODRIVER set the choice is SDL's.
bool initVideo() {
    if (env("SDL_VIDEODRIVER")) return SDL_VideoInit(nullptr) == 0;
    if (env("DISPLAY") && SDL_VideoInit("x11") == 0) return true;
    return env("WAYLAND_DISPLAY") && SDL_VideoInit("wayland") == 0;
}

}  // namespace

bool displayUsable(std::string& why) {
    const char* asked = env("SDL_VIDEODRIVER");
    if (!asked && !env("DISPLAY") && !env("WAYLAND_DISPLAY")) {
        why = "no display (DISPLAY is not set)";
        return false;
    }
    if (!initVideo()) {
        // SDL's own reason ("x11 not available") adds nothing to this.
        const char* shown = env("DISPLAY") ? env("DISPLAY") : env("WAYLAND_DISPLAY");
        why = std::string("the display ") + (shown ? shown : "") + " cannot be reached";
        return false;
    }
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current ? current : "";
    SDL_VideoQuit();
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        why = "no display (SDL found only its " + std::string(driver) + " driver)";
        return false;
    }
    return true;
}

}  // namespace fw::app
