#pragma once

#include <string>
#include <vector>

namespace fw {

/// The primitive meshes a MeshRenderer may name; the loader checks scene data against these and
/// the renderer makes each of them ("cube" is the box, "quad" a plane facing the camera,
/// "cloth" a quad finely divided so that it can wave), then the machines' own meshes.
inline const std::vector<std::string>& meshNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"box",  "cube", "cylinder", "sphere", "plane",
                                   "quad", "cone", "capsule",  "cloth"};
        for (const char* k : {"tractor1", "tractor2", "tractor3", "tractor4"})
            for (const char* part : {"", "_hood", "_glass", "_roof", "_exhaust", "_front", "_rear"})
                n.push_back(std::string(k) + part);
        for (const char* m : {"harvester", "harvester_glass", "harvester_tank", "harvester_cutter",
                              "harvester_reel", "harvester_bats", "harvester_pipe",
                              "harvester_wheel", "trolley", "trolley_drawbar", "trolley_wheel",
                              "sack", "log", "grain_heap", "bike", "bike_wheel", "bike_rider"})
            n.push_back(m);
        return n;
    }();
    return names;
}

}  // namespace fw
