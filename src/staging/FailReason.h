#pragma once

#include <string>

#include "platform/core/script.h"

/// On what can fail a level (a fail zone, the controller's time-out): why, in the one short line
/// that the fail panel shows.
class FailReason : public fw::Script {
  public:
    std::string text;  // "You went into the pond", "Time is up"

    static void describe(fw::Describer<FailReason>& d);
};
