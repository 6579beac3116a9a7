#pragma once

#include "gameplay/LevelScript.h"
#include "platform/core/registration.h"

/// The on-foot screen's pause, home, resume and restart buttons. The game goes on behind the
/// pause panel: no click, no frozen tractor, the time scale untouched.
class TPCpanelsControls : public LevelScript {
  public:
    static inline fw::Registration<TPCpanelsControls> Intance;

    fw::GameObject* pausePanel = nullptr;
    fw::GameObject* failPanel = nullptr;

    void start() override;
    void pausebutton();
    void HOMEbutton();
    void RESUMEbutton();
    void RESTARTbutton();
    static void describe(fw::Describer<TPCpanelsControls>& d);
};
