/*
 * Drives a game window frame by frame from a recorded replay, sleeping off the spare time so that
 * playback keeps the recorded pace.
 */
#include "app/window_replay.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/replay.h"
#include "platform/core/engine.h"

namespace fw::app {

int runReplayInWindow(Engine& engine, const WindowOptions& options, ReplayPlayer& replay) {
    GameWindow window(engine);
    std::string error;
    if (!window.open(options, error)) {
        std::fprintf(stderr, "fieldwork: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    while (!replay.done() && !engine.app().quitRequested()) {
        const auto start = Clock::now();
        const double dt = replay.beforeFrame();
        if (!window.frame(dt)) break;
        // The clock started before beforeFrame, so its work counts too: a dt of 0.016 with 0.005 s
        // spent sleeps 0.011 s, and a late frame sleeps nothing.
        const auto left = std::chrono::duration<double>(dt) - (Clock::now() - start);
        if (left.count() > 0 && !options.uncapped) std::this_thread::sleep_for(left);
    }
    return 0;
}

}  // namespace fw::app
