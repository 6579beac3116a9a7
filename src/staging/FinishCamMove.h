#pragma once

#include "platform/core/registration.h"
#include "platform/core/script.h"

/// While CheckForRotate is set, orbits a camera about the vertical axis through a target.
class FinishCamMove : public fw::Script {
  public:
    static inline fw::Registration<FinishCamMove> instance;

    fw::GameObject* RotateCamera = nullptr;
    fw::GameObject* Player = nullptr;
    bool CheckForRotate = false;
    float speed = 40;  // degrees per second

    void awake() override;
    void update() override;
    static void describe(fw::Describer<FinishCamMove>& d);
};
