#pragma once

#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace fw {

class Script;

/// Steps that many scripts' sequences share, as routines to await:
///
///   co_await flashThroughBlack(*this, {.black = cs->BlackScreen, .white = cs->whiteScreen,
///                                      .seconds = 1.5});
///   co_await showForSeconds(*this, cs->Instructions, 5);
///
/// A missing object is warned about on `by` and the step still takes its time, so the rest of
/// the sequence keeps its timing.

/// The cut through black: the black overlay comes on for `seconds`, then goes off as the white
/// one comes on (the white overlay plays its flash when it is switched on).
struct Flash {
    GameObject* black = nullptr;
    GameObject* white = nullptr;
    double seconds = 0;
    /// Switches white off as black comes on, so that it flashes again at the end even if it was
    /// left on by an earlier flash. Off: white is left as it is until the end.
    bool whiteOffFirst = true;
};
Routine flashThroughBlack(Script& by, Flash flash);
/// The same cut with work done in the dark: black comes on, `inTheDark` (a routine of `by`) runs
/// to its end, black stays `flash.seconds` more, then the cut ends as above.
Routine flashThroughBlack(Script& by, Flash flash, Routine inTheDark);
/// The same cut with no time in the dark, at once: black comes on and goes off as white comes on.
/// `flash.seconds` is not looked at.
void cutThroughBlack(Script& by, const Flash& flash);

/// Shows `o` for `seconds` of game time, then hides it. A missing field is named from the field
/// table unless `what` names it.
Routine showForSeconds(Script& by, GameObject* const& o, double seconds,
                       const char* what = nullptr);

}  // namespace fw
