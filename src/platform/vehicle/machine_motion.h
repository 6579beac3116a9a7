#pragma once

// Presentation only: machine parts that move with what the machine does (wheels and reels turning
// with the distance travelled, the bike leaning into its turns), posed in the late step from the
// physics' results and never read back by it. Each part is posed only while it may be on screen:
// what the drawing camera cannot see costs nothing but that test, and catches up when it is seen.

#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/render/component_lists.h"

namespace fw {

template <class T>
class Describer;
class Camera;
class BikeRider;

/// Whether a sphere may be on screen from the scene's drawing camera this frame (on a 16:9
/// screen, as sight is judged). No drawing camera: nothing is on screen.
class OnScreen : public SceneSystem {
  public:
    explicit OnScreen(Scene& scene) : scene_(scene) {}
    bool sees(const Vec3& centre, float radius);

  private:
    Scene& scene_;
    ComponentLists<Camera> lists_;
    uint64_t frame_ = UINT64_MAX;
    bool camera_ = false;
    Vec4 planes_[6];
};

/// Turns its object about its parent's right (X) axis by the distance its parent travels along
/// its forward axis, as a wheel of `radius` rolls: wheels of machines that are not physics
/// vehicles (the harvester's drawn wheels, a trolley's), and the reel on the harvester's header.
class WheelSpin : public Script {
  public:
    float radius = 0.5f;    // metres: one turn per 2 pi radius travelled
    bool clutched = false;  // turns only while an Animator on its own object runs (a drive)

    /// Radians turned from its rest pose, within one turn.
    float turned() const { return angle_; }
    void lateUpdate() override;
    static void describe(Describer<WheelSpin>& d);

  private:
    bool placed_ = false;
    Vec3 last_{0.f};
    Quat rest_{1.f, 0.f, 0.f, 0.f};
    Vec3 axis_{1.f, 0.f, 0.f};
    float angle_ = 0;
};

/// The bike's drawn parts lean into its turns: the lean a rider takes for the turn ridden now
/// (from the heading's rate, which the steering sets, and the speed), eased, about the line where
/// the wheels touch the ground; its wheels also turn with the distance ridden, and the steered
/// parts (bars, fork, front wheel) turn with the steering about the steering axis. A part with a
/// BikeRider on it is that rider's rig, posed after the lean.
class BikeLean : public Script {
  public:
    std::vector<GameObject*> parts;    // leaned with the bike (frame, bars, rider, wheels)
    std::vector<GameObject*> wheels;   // of the parts, those that also roll
    std::vector<GameObject*> steered;  // of the parts, those that turn with the steering
    float wheelRadius = 0.4f;          // metres
    float maxLean = 35.f;              // degrees
    float leanTime = 0.3f;             // seconds for the lean to go most (63 %) of the way
    float maxSteer = 20.f;             // degrees the bars turn at full lock

    /// Degrees now, positive leaning right (into a right turn).
    float lean() const { return lean_; }
    void lateUpdate() override;
    static void describe(Describer<BikeLean>& d);
    /// Poses every part for a lean and the bars turned `steerDegrees` (+ right), degrees.
    void pose(float leanDegrees, float steerDegrees);

  private:
    struct Rest {
        GameObject* part;
        Vec3 position;
        Quat rotation;
        bool rolls, steers;
    };
    void capture();
    std::vector<Rest> rest_;
    std::vector<BikeRider*> riders_;
    bool placed_ = false;
    Vec3 last_{0.f};
    float lean_ = 0, spin_ = 0;
};

}  // namespace fw
