#pragma once

#include <vector>

#include "platform/core/math.h"

namespace fw {
class GameObject;
}  // namespace fw

namespace fw::app {

/// A box in world axes.
struct WorldBox {
    Vec3 min{0.f}, max{0.f};
    bool empty = true;
    Vec3 centre() const { return (min + max) * 0.5f; }
    void add(const Vec3& p);
};

/// Something a player can see: the object or one of its descendants is drawn (a live mesh or
/// sprite renderer, or a live image or text on a canvas).
bool drawn(const GameObject& o);

/// The world box around everything drawn in o and below it (primitive meshes are one unit
/// across, so each is its object's scaled unit cube).
WorldBox drawnBounds(const GameObject& o);

/// Passes back and forth over a drawn field: lanes `lane` metres apart, each run from edge to
/// edge along the box's longer side (the shorter one with `alongShort`), taken in an order that
/// keeps every turn at a headland at least `minTurn` metres across; `shift` (0 to 1) moves the
/// lanes by that share of a lane, for another round over the same field.
std::vector<Vec3> passesOver(const WorldBox& field, float lane, float minTurn, float shift = 0,
                             bool alongShort = false);

}  // namespace fw::app
