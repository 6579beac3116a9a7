#pragma once

#include "gameplay/LevelScript.h"
#include "platform/core/registration.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_components.h"

namespace fw {
class Rigidbody;
}

/// The combine harvester's script: in level 8 it cuts the wheat and fills its bar while in the
/// field, in level 9 it stands parked and unloads through its pipe; at every level it takes away
/// the guide arrows and effect markers it reaches.
class Harvesting : public LevelScript {
  public:
    static inline fw::Registration<Harvesting> Intance;

    fw::GameObject* parentfillbar = nullptr;
    fw::Image* Fillbar = nullptr;
    fw::GameObject* front = nullptr;            // cutter, raised and lowered by its animator
    fw::GameObject* WheelRoundsycle = nullptr;  // reel; turns while its animator is enabled
    fw::GameObject* MudEffect = nullptr;
    fw::GameObject* L9harvestposs = nullptr;
    fw::GameObject* cropThroughPipe = nullptr;   // swung out to unload and back by its animator
    fw::GameObject* cropthrougEffect = nullptr;  // the grain stream at the pipe

    // The states played on the cutter and on the pipe (the tractor script plays the pipe's).
    static constexpr const char* kFrontUp = "harvestFront";
    static constexpr const char* kFrontDown = "harvestFrontDown";
    static constexpr const char* kPipeOut = "harvestCropThrough";
    static constexpr const char* kPipeBack = "harvestCropThroughOff";

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerStay(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;

    fw::Routine stayIn(fw::Collider* touched);
    fw::Routine leave();

    static void describe(fw::Describer<Harvesting>& d);

  private:
    fw::Rigidbody* body() const;
    void showBar(bool shown);
    void playFront(const char* state);
    void setReelTurning(bool on);
};
