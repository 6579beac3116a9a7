#pragma once

// What a player can make out on screen, the same for the on-screen goal pointer and the
// built-in player. Assumes each drawn primitive is its object's scaled unit cube (see
// drawnBounds) and that solid colliders are what hides things (the player's own tractor too);
// triggers do not. An object is seen when one of its drawn parts is in the camera's view, at
// least kSmallestSeen pixels tall, and a straight line from the camera reaches one of a few
// points of that part before any other solid collider.

#include <vector>

#include "platform/core/math.h"
#include "platform/render/component_lists.h"

namespace fw {

class Camera;
class GameObject;
class PhysicsWorld;
class Scene;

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

/// Sight is judged on a 1280x720 screen whatever the window, so a run sees the same anywhere.
constexpr float kSightWidth = 1280, kSightHeight = 720;
/// The least height on that screen, in pixels, of something a player makes out.
constexpr float kSmallestSeen = 8;

/// A camera's view through a viewport of width x height pixels.
struct CameraView {
    Vec3 position{0.f}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    Mat4 viewProj{1.f};
    float width = kSightWidth, height = kSightHeight;

    /// Window pixels (y down) where p is drawn; false when p is not in front of the camera.
    bool project(const Vec3& p, Vec2& px) const;
};
CameraView viewFrom(const Camera& camera, float width = kSightWidth, float height = kSightHeight);

/// The camera a scene is drawn from: its live camera of highest priority, the first in scene
/// order among equals (as the renderer picks it).
class LiveCamera {
  public:
    const Camera* of(const Scene& scene);

  private:
    ComponentLists<Camera> lists_;
};

/// Whether a screen-wide picture a player cannot see through (a panel's backdrop, a black or
/// white overlay, a slide) lies over the middle of the screen, so that nothing of the world shows.
bool worldCovered(const Scene& scene);

/// What a camera follows: the driven vehicle, or the walker or bike a follow camera is behind;
/// null for a camera of a cut scene or a slide.
const GameObject* filmed(const Camera& camera);

/// How an object shows from a camera.
struct Sighting {
    bool inView = false;  // some drawn part is on screen, in front of the camera
    bool clear = false;   // a line from the camera reaches such a part past other solid colliders
    float pixels = 0;     // the screen height of the tallest part so reached, at most the screen's
    bool seen() const { return inView && clear && pixels >= kSmallestSeen; }
};

/// How o shows in `view`; without a physics world nothing hides it. A collider the camera sits
/// in (a cab's, in the first-person view) hides nothing.
Sighting sight(const CameraView& view, PhysicsWorld* physics, const GameObject& o);

}  // namespace fw
