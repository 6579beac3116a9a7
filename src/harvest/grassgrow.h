#pragma once

#include "platform/core/registration.h"
#include "platform/core/script.h"

/// Makes grass show on the level-3 grass patches its object passes over, each patch once.
class grassgrow : public fw::Script {
  public:
    static inline fw::Registration<grassgrow> Instance;

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;

    static void describe(fw::Describer<grassgrow>& d);
};
