#pragma once

#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/scene.h"

namespace fw {

/// The components of a scene that are of the types `T...`, each in a list of its own in scene
/// order, for the window's per-frame passes (drawing, sound) that would otherwise cast every
/// component of every object each frame.
///
/// Objects and components are only ever added, so the lists are found again only when the
/// scene has more of either than at the last look, or is another scene. A component counts for
/// the first of the types it is; what is live is for the caller to ask each frame.
template <class... T>
class ComponentLists {
  public:
    void update(const Scene& scene) {
        size_t components = 0;
        for (const auto& o : scene.objects()) components += o->components().size();
        // A scene gone and another made in its place fails the lock, whatever its address.
        if (seen_.lock().get() == &scene && objects_ == scene.objects().size() &&
            components_ == components)
            return;
        seen_ = scene.weak_from_this();
        objects_ = scene.objects().size();
        components_ = components;
        std::apply([](auto&... list) { (list.clear(), ...); }, lists_);
        for (const auto& o : scene.objects())
            for (const auto& c : o->components()) (void)(add<T>(c.get()) || ...);
    }
    template <class U>
    const std::vector<U*>& of() const {
        return std::get<std::vector<U*>>(lists_);
    }

  private:
    template <class U>
    bool add(Component* c) {
        auto* u = dynamic_cast<U*>(c);
        if (u) std::get<std::vector<U*>>(lists_).push_back(u);
        return u != nullptr;
    }

    std::weak_ptr<const Scene> seen_;
    size_t objects_ = 0, components_ = 0;
    std::tuple<std::vector<T*>...> lists_;
};

}  // namespace fw
