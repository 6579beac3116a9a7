#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Engine;
class GameObject;
class Scene;
}  // namespace fw

namespace fw::app {

/// The objects the built-in player looks for every frame, remembered for the scene they were
/// found in. Objects are never removed, renamed or given another parent, and new ones come
/// last: a path once found keeps its object, and the objects of a name only grow in number.
/// Answers as Scene::find and a walk over the scene do; another scene starts afresh.
class SceneLookup {
  public:
    explicit SceneLookup(const Engine& engine) : engine_(engine) {}

    /// The object at a path from a root, as Scene::find; null when there is none yet.
    GameObject* find(std::string_view path);
    /// The first object of that name in scene order that is live, or null.
    GameObject* findLiveNamed(std::string_view name);

  private:
    struct Named {
        size_t seen = 0;  // scene objects looked at so far
        std::vector<GameObject*> objects;
    };
    Scene* current();

    const Engine& engine_;
    std::weak_ptr<Scene> scene_;
    const Scene* raw_ = nullptr;
    std::map<std::string, GameObject*, std::less<>> paths_;
    std::map<std::string, Named, std::less<>> names_;
};

}  // namespace fw::app
