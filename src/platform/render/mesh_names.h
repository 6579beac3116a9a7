#pragma once

#include <string>
#include <vector>

namespace fw {

/// The primitive meshes a MeshRenderer may name; the loader checks scene data against these and
/// the renderer makes each of them ("cube" is the box, "quad" a plane facing the camera,
/// "cloth" a quad finely divided so that it can wave).
inline const std::vector<std::string>& meshNames() {
    static const std::vector<std::string> names{"box",  "cube", "cylinder", "sphere", "plane",
                                                "quad", "cone", "capsule",  "cloth"};
    return names;
}

}  // namespace fw
