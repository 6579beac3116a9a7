#pragma once

#include "platform/core/class_info.h"
#include "platform/core/script.h"

/// The splash screen: moves on to the main menu after a second.
class Splashtomain : public fw::Script {
  public:
    void start() override;

    static void describe(fw::Describer<Splashtomain>& d);

  private:
    fw::Routine toMainMenu();
};
