// Any text as a scene file: it loads or lists its faults, never crashes, hangs or leaks. Includes
// come from the game's own scene folder, so the prefabs of the real scenes are reachable.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/game_classes.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fw::Engine* engine = [] {
        fw::app::registerGameClasses();
        return new fw::Engine(fw::EngineOptions{{}, false, false});
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fw::loadSceneText(*engine, text, "fuzz.json", "fuzz", 2, FW_SCENE_DIR);
    return 0;
}
