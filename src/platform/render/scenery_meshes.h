#pragma once

#include "platform/render/meshes.h"

namespace fw {

/// The countryside's own meshes, one unit across and centred like the primitives (the object's
/// scale is its size; the ground under each is at y = -0.5), their colours baked in:
///   "hills"   rolling ground in XZ with a hole in its middle a fifth of it across on each axis,
///             where the ground is 0 high; it rises towards its edges to the full unit
///   "bush"    a clump of round leaves
///   "pine"    a narrow conifer on its trunk
///   "oak"     a broad tree, its crown in clumps
///   "fence"   one section along X: a post at each end, two rails
///   "hedge"   a long clipped hedge along X
///   "tuft"    a tuft of grass blades
///   "flowers" a tuft with flower heads
/// Empty for any other mesh.
MeshData makeSceneryMesh(Mesh mesh);
/// The far copy of "bush", "pine" or "oak": the same box and colours from a fraction of the
/// triangles. Empty for any other mesh.
MeshData makeFarSceneryMesh(Mesh mesh);

/// The share of the hills' extent, on each axis, that their hole takes.
inline constexpr float kHillsHole = 0.2f;

}  // namespace fw
