#pragma once

#include "platform/render/meshes.h"

namespace fw {

/// The sheep's parts, each fitted into the box its object draws: "sheep_body" (a fleece of wool
/// lumps, 0.95 x 0.75 x 1.35 m), "sheep_head" (face, ears and a woolly cap, under the neck's
/// joint, 0.36 x 0.3 x 0.4 m centred 0.17 m ahead of it) and "sheep_leg" (under the hip,
/// 0.14 x 0.52 x 0.14 m centred 0.2 m below it, the hoof 0.45 m down). Empty for any other mesh.
MeshData makeAnimalMesh(Mesh mesh);

}  // namespace fw
