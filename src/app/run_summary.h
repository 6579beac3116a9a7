#pragma once

#include <string>

namespace fw {
class Engine;
}

namespace fw::app {

/// The one line a headless run ends with, so that a run that printed nothing else still tells
/// where it got to: the scene, the game time, the level and how it stands when one was being
/// played, and the stored coins.
std::string runSummary(Engine& engine);

}  // namespace fw::app
