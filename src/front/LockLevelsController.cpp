// The main menu's level list: buttons usable up to the stored progress.
#include "front/LockLevelsController.h"

#include "front/store_keys.h"
#include "platform/store/store.h"
#include "platform/ui/ui_components.h"

void LockLevelsController::start() {
    a = store().getInt(store_key::levels);
    // Position p is level p + 2, so the marker s opens positions 0 to s - 2. Wide arithmetic:
    // a stored value near the integer limits must not overflow.
    const long long last = static_cast<long long>(a) - 2;
    for (long long p = 0; p <= last && p < static_cast<long long>(LevelButton.size()); ++p) {
        fw::GameObject* o = at(LevelButton, static_cast<size_t>(p));
        if (!o) continue;
        if (auto* b = componentOf<fw::Button>(o)) b->interactable = true;
    }
}

void LockLevelsController::describe(fw::Describer<LockLevelsController>& d) {
    d.field("LevelButton", &LockLevelsController::LevelButton).field("a", &LockLevelsController::a);
}
