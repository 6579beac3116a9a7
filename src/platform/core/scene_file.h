#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Engine;
class Scene;

/// The result of loading a scene file: the built scene, or every fault found, each naming the
/// file, the object path and the field. A scene with faults is never built.
struct SceneLoadResult {
    std::shared_ptr<Scene> scene;
    std::vector<std::string> errors;

    bool ok() const { return scene != nullptr; }
    /// All faults, one per line.
    std::string message() const;
};

namespace scene_loader {
class Loader;
}

/// Scene files already read and checked, by path, so that a restart, the next level or a way
/// back builds the scene again without parsing or checking anything. An entry is used only while
/// the file and every file it includes still read exactly as they did when it was checked; files
/// with faults are never kept, so their faults are listed again each time.
class SceneFileCache {
  public:
    SceneFileCache();
    ~SceneFileCache();
    SceneFileCache(const SceneFileCache&) = delete;
    SceneFileCache& operator=(const SceneFileCache&) = delete;

    SceneLoadResult load(Engine& engine, const std::filesystem::path& file, std::string name,
                         int buildIndex);
    /// How many times a file was read and checked (for tests and benchmarks).
    size_t checks() const { return checks_; }

  private:
    struct Entry;
    bool stillTrue(const Entry& e, std::string_view mainText) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    size_t checks_ = 0;
};

/// Reads, validates and builds a scene. Nothing of the scene runs here: the engine begins it.
///
/// The format (JSON):
// clang-format off
///   {
///     "startOrder": ["GamePlayController", ...],  // classes whose start steps go first
///     "include": ["prefabs.json"],                 // more materials and prefabs, same folder
///     "materials": {"soil": {"color": [r,g,b,a], "texture": "furrows", "textureScale": [x,y],
///                              "look": "lit"}},  // lit, glow, cloth, float or water (Look)
///     "prefabs": {"Tractor": <object>},
///     "objects": [<object>, ...]
///   }
///   <object> = {
///     "name": "Canvas", "tag": "Player", "active": true,
///     "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
///     "prefab": "Tractor",            // starts from the prefab; components of the same type
///                                     // merge their fields, children of the same name merge
///     "repeat": {"count": n | [nx,ny], "start": 0, "step": [x,y,z] | [[x,y,z],[x,y,z]]},
///                                     // n copies; "{i}" in any text becomes the copy's index
///                                     // (without "{i}" in the name the index is appended)
///     "components": [{"type": "Button", "enabled": true, <field>: <value>, ...}],
///     "children": [<object>, ...]
///   }
///   Keys starting with "//" are notes for the reader and are ignored everywhere.
///   Field values by kind: numbers, booleans, texts, [x,y(,z)] vectors, [r,g,b(,a)] colours,
///   object and component references as paths from the root ("Canvas/Panel"), arrays of those
///   or "Path/*" for all children of Path in order, materials by name, bindings as
///   {"object": path, "script": class (optional), "op": name, "arg": value (optional)},
///   animator states as {"name": {"length": s, "loop": b,
///     "tracks": [{"target": child path ("" = self), "position": [[t,x,y,z]...],
///                 "rotation": [[t,x,y,z]...] (Euler degrees), "scale": [[t,x,y,z]...]}],
///     "events": [{"time": t, "op": name, "script": class (optional), "arg": value}]}}.
// clang-format on
/// Files go through the engine's SceneFileCache: a file read before builds without a new check.
SceneLoadResult loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string name,
                              int buildIndex);
/// The same from text; `label` names the source in errors.
SceneLoadResult loadSceneText(Engine& engine, std::string_view json, const std::string& label,
                              std::string name, int buildIndex,
                              const std::filesystem::path& includeDir = {});

}  // namespace fw
