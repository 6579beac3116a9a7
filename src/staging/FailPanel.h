#pragma once

#include "platform/core/script.h"
#include "platform/ui/ui_components.h"

/// On a fail panel: the line that says why the level failed.
class FailPanel : public fw::Script {
  public:
    fw::Text* Reason = nullptr;

    /// Shows `panel` saying the reason that `cause` carries (none: an empty line). A panel that is
    /// up already keeps the reason it came up with: the first fail is the one the player made.
    static void show(fw::GameObject& panel, const fw::GameObject* cause);
    static void describe(fw::Describer<FailPanel>& d);
};
