/*
 * Builds the closing line of a run from the engine's clock, scene and store, with a level part put
 * in only while a gameplay controller is live.
 */
#include "app/run_summary.h"

#include <cstdio>

#include "front/MenuController.h"
#include "front/store_keys.h"
#include "gameplay/GamePlayController.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/store/store.h"

namespace fw::app {

namespace {

// The level of the running gameplay scene and how it stands; empty outside it.
std::string levelPart() {
    const auto& controller = GamePlayController::Instance;
    // This test has to come before the instance is dereferenced.
    if (!controller.live()) return {};
    const GamePlayController& gc = *controller.get();
    // When both flags are set, "complete" wins.
    const char* state = gc.finishes ? "complete" : gc.fail ? "failed" : "in play";
    return "; level " + std::to_string(MenuController::levelNo) + " " + state;
}

}  // namespace

std::string runSummary(Engine& engine) {
    // Null when no scene is loaded, which prints as (none).
    const Scene* scene = engine.scene();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", engine.time().gameTime());
    return std::string("fieldwork: ended in scene ") + (scene ? scene->name() : "(none)") +
           " after " + time + " s of game time" + levelPart() + "; coins " +
           std::to_string(engine.store().getInt(store_key::Coin));
}

}  // namespace fw::app
