#pragma once

#include <string>

namespace fw::app {

/// True when SDL finds a display the game window would be seen on. Without one SDL falls back
/// on its offscreen driver and the game would run invisibly; that driver counts only when
/// SDL_VIDEODRIVER names it. On false, `why` says what is missing, in a few words.
bool displayUsable(std::string& why);

}  // namespace fw::app
