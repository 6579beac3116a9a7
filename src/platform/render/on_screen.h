#pragma once

#include "platform/core/math.h"

namespace fw {

class Scene;

/// Whether any of a sphere can be drawn from the scene's drawing camera, on a screen as wide as
/// two to one (wider than any the game opens): motion that is only there to be seen is skipped
/// for what is off screen, and nothing is seen without a camera.
bool mayBeSeen(const Scene& scene, const Vec3& centre, float radius);

}  // namespace fw
