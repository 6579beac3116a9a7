/*
 * Passes a complete binding to its target's scene to be run.
 */
#include "platform/core/binding.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace fw {

void Binding::call() const {
    if (valid()) target->scene().callOp(*target, *op, arg);
}

}  // namespace fw
