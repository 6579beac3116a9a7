#pragma once

#include <vector>

#include "platform/core/math.h"

namespace fw {

class GameObject;

/// What the lit shader wants of each drawn object's world matrix, kept from frame to frame:
/// the normal matrix (an inverse) and whether the matrix turns the mesh inside out. Both are
/// worked out again only when the object's world matrix changed.
class WorldTransforms {
  public:
    struct Entry {
        Mat4 world{1.f};
        glm::mat3 normal{1.f};  // inverse transpose of the world matrix's upper 3x3
        bool mirrored = false;
    };

    const Entry& of(const GameObject& o);
    /// Forgets everything (another scene).
    void clear() { nodes_.clear(); }

  private:
    struct Node {
        Entry entry;
        const GameObject* object = nullptr;
    };
    std::vector<Node> nodes_;  // by GameObject::sceneIndex
};

}  // namespace fw
