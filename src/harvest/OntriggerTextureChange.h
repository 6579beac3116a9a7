#pragma once

#include <vector>

#include "gameplay/LevelScript.h"
#include "platform/core/material.h"
#include "platform/ui/ui_components.h"

/// A field patch that shows itself worked when the player reaches it, and advances a bar that
/// completes the level when full.
class OntriggerTextureChange : public LevelScript {
  public:
    fw::Material* Newmaterial = nullptr;  // kept for the scene; nothing reads it
    fw::Image* Fillbar = nullptr;
    fw::GameObject* CubeCollider = nullptr;  // shown and its box switched off when reached
    std::vector<fw::GameObject*> TrailRebdererAndEffect;  // kept for the scene; nothing reads it

    void onTriggerEnter(fw::Collider& other) override;

    static void describe(fw::Describer<OntriggerTextureChange>& d);
};
