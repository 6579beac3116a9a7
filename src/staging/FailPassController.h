#pragma once

#include "platform/core/registration.h"
#include "platform/core/script.h"

/// On the driven vehicle: reaching the level's finish zone plays the level's ending and passes
/// the level; a fail zone freezes the vehicle and shows the fail panel.
class FailPassController : public fw::Script {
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
    void freeze(bool frozen) const;

    const fw::Collider* putBack_ = nullptr;  // the level-9 finish, active again after entry
};
