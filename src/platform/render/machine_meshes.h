#pragma once

#include "platform/render/meshes.h"

namespace fw {

/// The machines' own meshes, in metres on the machine's own axes (+Z forward, Y up, the ground
/// at y = 0 under the wheels): "tractor1" to "tractor4", smallest first as the showroom sells
/// them, are each the body of one (frame, cab floor and pillars, mudguards, steps, hitch);
/// "tractorK_hood", "_glass", "_roof" and "_exhaust" its other drawn parts, each in the frame
/// (place and scale) of the tractor's object of that name; "tractorK_front" and "_rear" its wheels,
/// one unit across and one wide along Y like "cylinder", so that a wheel object keeps the size and
/// pose the physics gives it; then the harvester's, the trolley's and the bike's meshes (their own
/// headers say what each is). Built once and kept. Empty for any other mesh.
MeshData makeMachineMesh(Mesh mesh);

}  // namespace fw
