#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/scene.h"

namespace fw {

/// The components of a scene that are of the types `T...`, each in a list of its own in scene
/// order, for the renderer, which would otherwise cast every component of every object each
/// frame.
///
/// The lists are collected again only when the scene's component stamp moved (a component
/// joined, or this is another scene). A component counts for the first of the types it is;
/// what is live is for the caller to ask each frame.
template <class... T>
class ComponentLists {
  public:
    void update(const Scene& scene) {
        if (stamp_ == scene.componentStamp()) return;
        stamp_ = scene.componentStamp();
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

    uint64_t stamp_ = 0;  // the scene's component stamp the lists were collected at
    std::tuple<std::vector<T*>...> lists_;
};

}  // namespace fw
