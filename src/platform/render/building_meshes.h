#pragma once

#include "platform/render/meshes.h"

namespace fw {

/// The farm's buildings, each fitted into the box of the object that draws it, whose collider is
/// that box: "barn_walls" (16 x 8 x 12 m: plank walls, a double door with braces on +Z, the road's
/// side, a loft door, windows along the sides), "store_walls" (the same in steel blue with a roller
/// door and a red sign board) and "barn_roof" (18 x 3 x 14 m: a gable roof
/// overhanging the walls by a metre, ridge along Z); "house_walls" (14 x 6 x 10 m: a door's frame,
/// an awning and shop windows on +Z, windows on the sides and back) and "house_roof" (16 x 3 x 12
/// m, ridge along X); "pumphouse" (3 x 2.4 x 3 m: a door on -X, a window on -Z, a pent roof with
/// overhang) and "fuel_pump" (1.4 x 2.5 x 1.4 m: cabinet, dial window, hose and nozzle, on a
/// plinth). Empty for any other mesh.
MeshData makeBuildingMesh(Mesh mesh);

}  // namespace fw
