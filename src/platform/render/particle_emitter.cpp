/*
 * Names the emitter's members for a Describer: kind is matched through kEmitterKinds, and rate
 * goes through the positive-number check, unlike the other fields.
 */
#include "platform/render/particle_emitter.h"

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"

namespace fw {

void Emitter::describe(Describer<Emitter>& d) {
    d.enumField("kind", &Emitter::kind, kEmitterKinds)
        .field("from", &Emitter::from)
        .field("toward", &Emitter::toward)
        .positiveField("rate", &Emitter::rate)
        .field("onWhile", &Emitter::onWhile);
}

}  // namespace fw
