#pragma once

#include "platform/core/registration.h"
#include "platform/core/script.h"

/// The tractor script, on each of the four tractors. The active tractor registers itself when it
/// starts; pause, resume and the hand-over reach the tractor's body through that registration.
class playerScript : public fw::Script {
  public:
    static inline fw::Registration<playerScript> Instance;

    void start() override;
    static void describe(fw::Describer<playerScript>& d);
};
