#pragma once

#include <vector>

#include "gameplay/LevelScript.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registration.h"

/// The motorbike's script: it opens the farm gates while the bike is in front of them, and in
/// level 1 runs the ride's story up to the rider getting off. It sits on the bike's body.
class AnimatorController : public LevelScript {
  public:
    static inline fw::Registration<AnimatorController> Instance;

    fw::GameObject* Gate = nullptr;
    fw::GameObject* Gate1 = nullptr;
    fw::GameObject* Gate2 = nullptr;
    fw::GameObject* Gate3 = nullptr;
    fw::GameObject* AimT = nullptr;
    fw::AudioSource* Pudina = nullptr;
    fw::GameObject* PudinaCube = nullptr;
    fw::GameObject* bikePlayer = nullptr;
    fw::GameObject* animatedBikePlayer = nullptr;
    fw::GameObject* bikeplayercam = nullptr;
    fw::GameObject* VehicleEventSystem = nullptr;
    std::vector<fw::GameObject*> Bikeparticles;
    fw::GameObject* L1arrows = nullptr;

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerStay(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;

    static void describe(fw::Describer<AnimatorController>& d);

  private:
    // One run per entry, stay step and exit; colliders outlive every run.
    fw::Routine entry(fw::Collider* touched);
    fw::Routine stay(fw::Collider* touched);
    fw::Routine exit(fw::Collider* touched);
    fw::Routine stopAtAimT(fw::GameObject& zone);
    fw::Routine getOff(fw::GameObject& zone);
    void onFootRig(CutSceneController& cs);
};
