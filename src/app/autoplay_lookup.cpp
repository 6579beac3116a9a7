/*
 * Remembers the answers to object lookups, so that repeated ones skip the search. Both lookups
 * call current() first, which empties the two maps when the engine's scene has changed, so no
 * pointer from an earlier scene is handed out.
 */
#include "app/autoplay_lookup.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace fw::app {

Scene* SceneLookup::current() {
    Scene* scene = engine_.scene();
    // A new scene may get a freed one's address, which comparing pointers alone would miss; the
    // expired weak reference shows it.
    if (scene_.expired() || raw_ != scene) {
        paths_.clear();
        names_.clear();
        scene_ = engine_.sceneRef();
        raw_ = scene;
    }
    return scene;
}

GameObject* SceneLookup::find(std::string_view path) {
    const Scene* scene = current();
    if (!scene) return nullptr;
    if (auto it = paths_.find(path); it != paths_.end()) return it->second;
    GameObject* o = scene->find(path);
    if (o) paths_.emplace(std::string(path), o);
    return o;
}

GameObject* SceneLookup::findLiveNamed(std::string_view name) {
    const Scene* scene = current();
    if (!scene) return nullptr;
    const auto& all = scene->objects();
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(std::string(name), Named{}).first;
    Named& n = it->second;
    // `seen` carries over between calls, so only objects added since are compared by name.
    for (; n.seen < all.size(); ++n.seen)
        if (all[n.seen]->name() == name) n.objects.push_back(all[n.seen].get());
    for (GameObject* o : n.objects)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

}  // namespace fw::app
