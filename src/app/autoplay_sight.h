#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/ui/sight.h"

namespace fw::app {

/// Passes back and forth over a drawn field: lanes `lane` metres apart, each run from edge to
/// edge along the box's longer side (the shorter one with `alongShort`), taken in an order that
/// keeps every turn at a headland at least `minTurn` metres across; `shift` (0 to 1) moves the
/// lanes by that share of a lane, for another round over the same field.
std::vector<Vec3> passesOver(const WorldBox& field, float lane, float minTurn, float shift = 0,
                             bool alongShort = false);

}  // namespace fw::app
