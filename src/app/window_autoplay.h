#pragma once

#include <vector>

#include "app/autoplay.h"
#include "app/window_loop.h"

namespace fw::app {

/// The built-in player as a demo in the game window: it taps the window's own screen, and
/// the game runs at 60 frames a second of 1/60 s each, so it plays as headless does. With a
/// screenshot asked for, it runs undrawn and as fast as it can up to that game time, saves
/// the picture and stops there.
int runAutoplayInWindow(Engine& engine, const WindowOptions& options, const Routes& routes,
                        const std::vector<int>& levels, int vehicle);

}  // namespace fw::app
