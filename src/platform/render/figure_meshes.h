#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/meshes.h"

namespace fw {

/// A person's jointed parts, each drawn by one object of its rig and built into that object's
/// box (`centre` where it stands under its joint, `size` its scale) so that the box is the
/// part's: "person_LOOK_torso" (above the hips), "_head", "_arm" (under a shoulder), "_thigh"
/// (under a hip) and "_shin" (under a knee, the shoe's sole on the ground when the leg is
/// straight). "person_driver" is the player seated at a wheel, one piece.
struct FigurePart {
    const char* name;
    Vec3 centre, size;
};
const std::vector<FigurePart>& figureParts();
/// The people's looks, each a palette of its own: the player, the salesman, the flagman who
/// stops the bike, the girl at the finish.
const std::vector<std::string>& figureLooks();

/// Legs: hip to knee and knee to sole, metres.
constexpr float kThighLength = 0.45f, kShinLength = 0.45f;

/// Empty for any mesh that is not one of these.
MeshData makeFigureMesh(Mesh mesh);

}  // namespace fw
