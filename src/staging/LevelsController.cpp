// Every level: only the current level's objects shown, the tractor put at its start from
// level 2 on.
#include "staging/LevelsController.h"

#include "gameplay/chosen_vehicle.h"
#include "platform/core/class_info.h"
#include "platform/services/app_service.h"
#include "staging/ActiveTracktor.h"

using namespace fw;

void LevelsController::describe(Describer<LevelsController>& d) {
    d.field("levels", &LevelsController::levels)
        .field("PlayerPos", &LevelsController::PlayerPos)
        .op("selectLevel", &LevelsController::selectLevel);
}

void LevelsController::awake() {
    Instance.set(*this);
    app().setTargetFrameRate(60);
    // A delay of 0 from the creation step: after all start steps, when the tractor is chosen.
    invoke("selectLevel", 0.f);
}

void LevelsController::selectLevel() {
    for (GameObject* level : levels)
        if (level) level->setActive(false);
    const int n = levelNumber();
    if (n < 1) {
        warnMissing("level number (none was chosen)");
        return;
    }
    setActive(at(levels, size_t(n - 1)), true, "level root");
    if (n == 1 || PlayerPos.empty()) return;  // level 1 starts on the motorbike
    GameObject* start = at(PlayerPos, size_t(n - 1));
    const ActiveTracktor* active = ActiveTracktor::Instance.require(*this);
    GameObject* tractor = active ? active->Activetracktor : nullptr;
    if (!start || !tractor) {
        if (!tractor) warnMissing("active tractor");
        return;
    }
    tractor->setPosition(start->position());
    tractor->setRotation(start->rotation());
}
