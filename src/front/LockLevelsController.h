#pragma once

#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/script.h"

/// Makes the level buttons usable up to the stored progress marker, once per menu load.
class LockLevelsController : public fw::Script {
  public:
    /// The buttons of levels 2 to 10 in order; level 1's button is always usable.
    std::vector<fw::GameObject*> LevelButton;
    /// The progress marker "levels" as read at start.
    int a = 0;

    void start() override;

    static void describe(fw::Describer<LockLevelsController>& d);
};
