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

// The driver the session names, so that a dead X display is not followed by SDL's probes of
// every other driver (each with noise of its own); null leaves the choice to SDL.
const char* sessionDriver() {
    if (env("SDL_VIDEODRIVER")) return nullptr;
    if (env("WAYLAND_DISPLAY")) return "wayland";
    return "x11";
}

}  // namespace

bool displayUsable(std::string& why) {
    const char* asked = env("SDL_VIDEODRIVER");
    if (!asked && !env("DISPLAY") && !env("WAYLAND_DISPLAY")) {
        why = "no display (DISPLAY is not set)";
        return false;
    }
    if (SDL_VideoInit(sessionDriver()) != 0) {
        const char* shown = env("DISPLAY") ? env("DISPLAY") : env("WAYLAND_DISPLAY");
        // SDL's own reason ("x11 not available") adds nothing to this.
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
