#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/meshes.h"

namespace fw {

/// Where the bike meets its rider, on the bike object's axes (+Z forward, +X right, the ground
/// at y = 0): the right grip and peg (the left ones mirror them across X), and two points of the
/// steering axis, which the bars, the fork and the front wheel turn about. The meshes are built
/// on these, and the rider's rig reaches for them.
namespace bike {
inline const Vec3 kGrip{0.33f, 1.15f, 0.44f};
inline const Vec3 kPeg{0.17f, 0.42f, -0.02f};
inline const Vec3 kSteerTop{0, 1.1f, 0.47f}, kSteerBottom{0, 0.4f, 0.75f};

/// The rider's joints as it sits (the right ones; the left mirror them) and its limbs' lengths.
inline const Vec3 kShoulder{0.2f, 1.56f, -0.1f}, kHip{0.11f, 1.06f, -0.3f};
inline const Vec3 kNeck{0, 1.6f, -0.12f};
inline constexpr float kUpperArm = 0.37f, kForearm = 0.39f, kThigh = 0.44f, kShin = 0.52f;

inline Vec3 mirrored(const Vec3& right, float side) {
    return {side * right.x, right.y, right.z};
}
/// The turn of the steered parts for `degrees` of steering, positive to the right.
inline Quat steering(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(kSteerTop - kSteerBottom));
}
/// A point of a steered part, at rest at `p`, turned with the steering.
inline Vec3 steered(const Vec3& p, float degrees) {
    return kSteerTop + steering(degrees) * (p - kSteerTop);
}
}  // namespace bike

/// The motorbike and its rider, each in the frame of the bike's object that draws it: "bike" the
/// machine without its wheels and bars (tank, seat, engine, frame, pegs, rear guard, exhaust),
/// "bike_bars" what turns with the steering (fork, bars and grips, lamp, front guard) on the
/// bike's own axes, "bike_wheel" a spoked wheel one unit across and one wide like "cylinder".
/// The rider, in helmet, shirt and trousers, is a rig of parts each in metres in the frame of
/// its joint: "rider_torso" (seat and chest, on the bike's axes), "rider_head" (above the neck),
/// and along -Y from their joint "rider_upper_arm", "rider_forearm" (the hand at its end),
/// "rider_thigh" and "rider_shin" (the shoe at its end).
std::vector<std::pair<std::string, MeshData>> bikeMeshes();

}  // namespace fw
