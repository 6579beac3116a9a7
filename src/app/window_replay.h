#pragma once

#include "app/window_loop.h"

namespace fw::app {

class ReplayPlayer;

/// Plays a replay in the game window at the pace it was recorded; the window's own devices
/// still work, so a hand on them changes what follows. Returns the exit code.
int runReplayInWindow(Engine& engine, const WindowOptions& options, ReplayPlayer& replay);

}  // namespace fw::app
