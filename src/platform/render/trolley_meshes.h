#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/render/meshes.h"

namespace fw {

/// The trolley and its loads, each in the frame of the object that draws it and coloured as a
/// share of that object's material (the wood, the steel, the sack's cloth, the grain): "trolley"
/// the bed (floor, plank sides with stakes, chassis, mudguards, axle), "trolley_drawbar" the
/// A-frame out to the eye on the tractor's pin, "trolley_wheel" a wheel one unit across and one
/// wide like "cylinder"; "sack" a tied sack filling its unit box, "log" a log one unit across and
/// long along Y, "grain_heap" a heap of grain filling its unit box.
std::vector<std::pair<std::string, MeshData>> trolleyMeshes();

}  // namespace fw
