#pragma once

#include "platform/core/script.h"

/// Scrolls the arrow texture of a guide strip so the arrows seem to run along it.
class MovingArrows : public fw::Script {
  public:
    void update() override;

    static void describe(fw::Describer<MovingArrows>& d);
};
