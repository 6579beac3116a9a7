#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/render/meshes.h"

namespace fw {

/// The motorbike and its rider, each in the frame of the bike's object that draws it: "bike" the
/// machine without its wheels (tank, seat, engine, frame, fork, bars, lamp, guards, exhaust, pegs),
/// "bike_wheel" a spoked wheel one unit across and one wide like "cylinder", "bike_rider" the rider
/// seated with hands on the grips and feet on the pegs, in helmet, shirt and trousers.
std::vector<std::pair<std::string, MeshData>> bikeMeshes();

}  // namespace fw
