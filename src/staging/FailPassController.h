#pragma once

#include "gameplay/LevelScript.h"
#include "platform/core/registration.h"

/// On the driven vehicle: reaching the level's finish zone plays the level's ending and passes
/// the level; a fail zone freezes the vehicle and shows the fail panel.
class playerScript;

class FailPassController : public LevelScript {
  public:
    static inline fw::Registration<FailPassController> instance;

    fw::GameObject* tracktorBody = nullptr;     // hidden in the level-9 ending
    fw::GameObject* finishparticles = nullptr;  // also lit by the tractor's sequences

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;

    static void describe(fw::Describer<FailPassController>& d);

  private:
    // One run per zone entered; colliders outlive every run.
    fw::Routine entry(fw::Collider* zone);

    // The endings; the registered tractor may be missing.
    fw::Routine rideEnding();
    fw::Routine seedingEnding(playerScript* tractor);
    fw::Routine wellEnding(playerScript* tractor);
    fw::Routine harvestEnding();
    fw::Routine grainEnding(playerScript* tractor, const fw::Collider& finish);
    fw::Routine flash(double seconds);
    void endScene(size_t i, bool on);
    void tractorPart(playerScript* tractor, fw::GameObject* playerScript::*member, bool on);

    const fw::Collider* putBack_ = nullptr;  // the level-9 finish, active again after entry
};
