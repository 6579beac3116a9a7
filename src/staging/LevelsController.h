#pragma once

#include <vector>

#include "gameplay/LevelScript.h"
#include "platform/core/registration.h"

/// Shows only the current level's objects and, from level 2 on, puts the active tractor at the
/// level's start point. Runs after every start step of the first frame.
class LevelsController : public LevelScript {
  public:
    static inline fw::Registration<LevelsController> Instance;

    std::vector<fw::GameObject*> levels;
    std::vector<fw::GameObject*> PlayerPos;

    void awake() override;
    void selectLevel();
    static void describe(fw::Describer<LevelsController>& d);
};
