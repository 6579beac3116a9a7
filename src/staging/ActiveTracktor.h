#pragma once

#include <vector>

#include "platform/core/registration.h"
#include "platform/core/script.h"

/// Activates the tractor chosen in the showroom and records it as the active tractor.
class ActiveTracktor : public fw::Script {
  public:
    static inline fw::Registration<ActiveTracktor> Instance;

    std::vector<fw::GameObject*> Players;
    fw::GameObject* Activetracktor = nullptr;

    void start() override;
    static void describe(fw::Describer<ActiveTracktor>& d);
};
