#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace fw {
class Engine;
}

namespace fw::app {

/// The live game as JSON, for testers: the scene, every object, texts, images, buttons,
/// sliders, sounds, the store, the ad calls, the log and the runtime warnings.
nlohmann::json dumpState(Engine& engine);

/// Adds a named section to every dump (values of the game that live outside the scene).
void addDumpSection(const std::string& name, std::function<nlohmann::json()> section);

}  // namespace fw::app
