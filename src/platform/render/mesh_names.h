#pragma once

#include <string>
#include <vector>

namespace fw {

/// The primitive meshes a MeshRenderer may name; the loader checks scene data against these and
/// the renderer makes each of them ("cube" is the box, "quad" a plane facing the camera,
/// "cloth" a quad finely divided so that it can wave, "crop" standing crop filling the box
/// from its bottom face to its top), then the countryside's and the machines' own meshes, then
/// the people's, the animals' and the buildings'.
inline const std::vector<std::string>& meshNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"box",  "cube", "cylinder", "sphere", "plane",
                                   "quad", "cone", "capsule",  "cloth",  "crop"};
        for (const char* s : {"hills", "bush", "pine", "oak", "fence", "hedge", "tuft", "flowers"})
            n.push_back(s);
        for (const char* k : {"tractor1", "tractor2", "tractor3", "tractor4"})
            for (const char* part : {"", "_hood", "_glass", "_roof", "_exhaust", "_front", "_rear"})
                n.push_back(std::string(k) + part);
        for (const char* look : {"farmer", "seller", "flagman", "girl"})
            for (const char* part : {"_torso", "_head", "_arm", "_thigh", "_shin"})
                n.push_back(std::string("person_") + look + part);
        for (const char* other :
             {"person_driver", "sheep_body", "sheep_head", "sheep_leg", "barn_walls", "store_walls",
              "barn_roof", "house_walls", "house_roof", "pumphouse", "fuel_pump"})
            n.push_back(other);
        for (const char* m : {"harvester",
                              "harvester_glass",
                              "harvester_tank",
                              "harvester_cutter",
                              "harvester_reel",
                              "harvester_bats",
                              "harvester_pipe",
                              "harvester_wheel",
                              "trolley",
                              "trolley_drawbar",
                              "trolley_wheel",
                              "sack",
                              "log",
                              "grain_heap",
                              "bike",
                              "bike_bars",
                              "bike_wheel",
                              "rider_torso",
                              "rider_head",
                              "rider_upper_arm",
                              "rider_forearm",
                              "rider_thigh",
                              "rider_shin"})
            n.push_back(m);
        return n;
    }();
    return names;
}

}  // namespace fw
