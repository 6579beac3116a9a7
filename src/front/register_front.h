#pragma once

#include <optional>

/// Registers the front-end scripts under the names scene files use (idempotent).
void registerFrontScripts();

/// The values of the front end that outlive the menu scene, as the gameplay scene reads them;
/// empty where no controller has registered yet. For the state dump.
struct FrontValues {
    int levelNo = 0;
    std::optional<int> currentCar;
    std::optional<float> musicVolume;
    std::optional<float> sfxVolume;
};
FrontValues frontValues();
