#pragma once

#include "platform/core/registration.h"
#include "platform/core/script.h"

/// The combine harvester's script. For now only what the tractor's grain unloading reaches:
/// the unloading pipe and its grain stream.
class Harvesting : public fw::Script {
  public:
    static inline fw::Registration<Harvesting> Intance;

    fw::GameObject* cropThroughPipe = nullptr;   // animator: "harvestCropThrough", "...Off"
    fw::GameObject* cropthrougEffect = nullptr;  // the grain stream at the pipe

    void start() override;
    static void describe(fw::Describer<Harvesting>& d);
};
