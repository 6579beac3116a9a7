#pragma once

#include <vector>

namespace fw {
class GameObject;
class Scene;
}  // namespace fw

namespace fw::test {

/// What the player sees of the UI, in the order it is painted: live canvases by sort order,
/// each object before its children. An object is drawn when it is on that list and no
/// screen-wide panel or overlay painted after it (other than its own children) lies over it.
class UiView {
  public:
    explicit UiView(const Scene& scene);

    bool drawn(const GameObject& o) const;
    /// Both drawn, or `over` covers `under`: `over` is painted later.
    bool paintedOver(const GameObject& over, const GameObject& under) const;

  private:
    int indexOf(const GameObject& o) const;

    std::vector<const GameObject*> painted_;
};

}  // namespace fw::test
