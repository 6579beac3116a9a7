#pragma once

#include "platform/core/class_info.h"

namespace fw {

/// An operation of a script bound by name in scene data (a button's click, an animation event),
/// resolved when the scene loads.
struct Binding {
    Component* target = nullptr;
    const OpInfo* op = nullptr;
    OpArg arg;

    bool valid() const { return target && op; }
    /// Calls the operation through the target's scene guard; does nothing when unbound.
    void call() const;
};

}  // namespace fw
