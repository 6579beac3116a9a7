#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/script.h"
#include "platform/ui/sight.h"

namespace fw {

template <class T>
class Describer;

/// A badge at the screen's edge that points to the current goal of the goal line it sits under
/// (its parent's GoalLine) with the goal's distance in metres, while that goal is told and not
/// seen from the live camera (off screen, hidden or too small). Its place depends on the window,
/// so it is worked out for a size when asked: the painter asks for the window's, the state
/// dump and the built-in player for the 1280x720 screen sight is judged on. It never covers
/// the goal line's text nor what `clearOf` names while that shows (the instruction panel).
class GoalPointer : public Script {
  public:
    std::vector<GameObject*> clearOf;  ///< texts the badge keeps off while they show

    struct Place {
        bool shown = false;
        Vec2 at{0.f};          // the badge's middle, window pixels
        Vec2 direction{0, 1};  // unit, on screen (y down), from the badge towards the goal
        float radius = 0;      // the badge's, pixels
        int metres = 0;        // on the ground, from what the camera follows
    };
    /// The tip reaches this many radii from the badge's middle.
    static constexpr float kTipReach = 1.75f;

    /// Where the pointer is on a window of that size.
    Place place(float width = kSightWidth, float height = kSightHeight) const;
    static void describe(Describer<GoalPointer>& d);

  private:
    /// The badge moved off the texts it must not cover; false when no place nearby is clear.
    bool keepClear(Place& p, float width, float height) const;

    mutable LiveCamera camera_;
};

}  // namespace fw
