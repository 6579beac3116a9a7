#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/render/meshes.h"

namespace fw {

/// The combine harvester's meshes, each in the frame (place, turn and scale) of the harvester's
/// object that draws it, so that what finds a part by its box (sight, cameras, the solid check)
/// sees the boxes it always did: "harvester" the body (with the cab's pillars and roof, ladder,
/// axles), "harvester_glass" the cab's glazing, "harvester_tank" the grain tank, "harvester_cutter"
/// the header (trough, cutter bar with its guards, dividers, auger, feeder and the reel's arms),
/// "harvester_reel" the reel's shaft and spiders, "harvester_bats" a pair of its bats with tines,
/// "harvester_pipe" the unloading pipe with its spout; "harvester_wheel" its wheels, big ones ahead
/// and small ones behind, each one unit across and one wide like "cylinder" and scaled to its size.
std::vector<std::pair<std::string, MeshData>> harvesterMeshes();

}  // namespace fw
