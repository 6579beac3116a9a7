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

    // What the endings reach; any of it may be missing.
    struct Ending {
        GamePlayController* gc = nullptr;
        CutSceneController* cs = nullptr;
        playerScript* tractor = nullptr;
    };
    fw::Routine rideEnding(Ending e);
    fw::Routine seedingEnding(Ending e);
    fw::Routine wellEnding(Ending e);
    fw::Routine harvestEnding(Ending e);
    fw::Routine grainEnding(Ending e, const fw::Collider& finish);
    fw::Routine flash(Ending e, double seconds);
    void slot(const Ending& e, size_t n, bool play);
    void complete(const Ending& e);
    void cutTo(const Ending& e, fw::GameObject* CutSceneController::*member, bool on);
    void endScene(const Ending& e, size_t i, bool on);
    void tractorPart(const Ending& e, fw::GameObject* playerScript::*member, bool on);

    const fw::Collider* putBack_ = nullptr;  // the level-9 finish, active again after entry
};
