/*
 * Drives one GameWindow from opening to exit code. The frame lambda picks the time step, asks for
 * the picture when it is due and sleeps off the rest of the display period; keepGoing decides
 * whether another frame may follow. Both share the same locals, so a shot taken inside a frame is
 * what lets the plain loop end. With a step script, runSteps gets both lambdas and takes that
 * loop's place. The exit code is 2 when the script cannot be loaded and 1 when opening, the steps
 * or the screenshot fail.
 */
#include "app/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/step_script.h"
#include "platform/core/engine.h"

namespace fw::app {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

// The desktop's own loop: the game runs until the window closes, a frame at a time, capped to
// the display's rate.
int runWindow(Engine& engine, const WindowOptions& o) {
    GameWindow window(engine);
    std::string error;
    if (!window.open(o, error)) {
        std::fprintf(stderr, "fieldwork: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    const bool fixed = o.fixedStep || !o.screenshot.empty() || !o.stepScript.empty();
    constexpr double kFixedFrame = 1.0 / 60.0;
    int refresh = 60;
    if (SDL_DisplayMode mode;
        SDL_GetWindowDisplayMode(window.window(), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;
    bool shotTaken = false;
    int code = 0;
    auto keepGoing = [&] {
        if (window.closed() || engine.app().quitRequested()) return false;
        if (o.frames && long(engine.time().frameCount()) >= *o.frames) return false;
        // The 1e-9 absorbs rounding: 120 steps of 1/60 s may add up to just under 2 and must still
        // count as 2 s.
        if (o.seconds && engine.time().gameTime() + 1e-9 >= *o.seconds) return false;
        return !(shotTaken && o.stepScript.empty());
    };
    Clock::time_point last = Clock::now();
    bool first = true;
    auto frame = [&] {
        const Clock::time_point start = Clock::now();
        // The first frame has no earlier one to measure from. Later a stall of 0.4 s is cut to 0.1
        // s, so the game does not get one huge step.
        const double dt = fixed || first ? kFixedFrame : std::clamp(seconds(last, start), 0.0, 0.1);
        first = false;
        last = start;
        if (o.beforeFrame) o.beforeFrame(engine);
        std::filesystem::path capture;
        // gameTime is still the value before this step, so the step is added: at 1.99 s and time
        // scale 1, 1/60 s more gives 2.007, which reaches a screenshotAt of 2.
        if (!o.screenshot.empty() && !shotTaken &&
            engine.time().gameTime() + dt * double(engine.time().timeScale) + 1e-9 >=
                o.screenshotAt)
            capture = o.screenshot;
        if (!window.frame(dt, capture)) return;
        if (!capture.empty()) {
            // Set even when saving failed, so the failure is reported once and not tried again
            // each frame.
            shotTaken = true;
            if (!window.captureError().empty()) {
                std::fprintf(stderr, "fieldwork: %s\n", window.captureError().c_str());
                code = 1;
            }
        }
        if (fixed || o.uncapped) return;
        // Vsync may not hold us back (Xvfb ignores it): never run faster than the display.
        const int target = engine.app().targetFrameRate();
        const double period = 1.0 / double(target > 0 ? target : refresh);
        // Measured from the frame's start, drawing and swap included: at 60 Hz a frame that took
        // 10 ms sleeps about 6.7 ms.
        const double left = period - seconds(start, Clock::now());
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    };
    if (!o.stepScript.empty()) {
        auto script = StepScript::load(o.stepScript, error);
        if (!script) {
            std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
            return 2;
        }
        if (!runSteps(*script, engine, frame, keepGoing, error)) {
            std::fprintf(stderr, "fieldwork: %s\n", error.c_str());
            return 1;
        }
    } else {
        while (keepGoing()) frame();
    }
    if (!o.screenshot.empty() && !shotTaken) {
        std::fprintf(stderr, "fieldwork: the game ended before %.2f s; no screenshot was taken\n",
                     o.screenshotAt);
        code = 1;
    }
    return code;
}

}  // namespace fw::app
