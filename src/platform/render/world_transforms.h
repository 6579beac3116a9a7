#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace fw {

class GameObject;

/// The world matrices of a scene's objects for the renderer, kept from frame to frame.
///
/// A world matrix is the parent's times the object's own translation, rotation and scale; the
/// walk up the parents is done once per object and frame, and the product (with the normal
/// matrix the lit shader wants) is only worked out again when the object's own transform, its
/// parent or the parent's matrix changed. The figures are those GameObject::worldMatrix
/// works out, so the picture does not change with the cache.
class WorldTransforms {
  public:
    struct Entry {
        Mat4 world{1.f};
        glm::mat3 normal{1.f};  // inverse transpose of the world matrix's upper 3x3
        bool mirrored = false;  // the matrix turns the mesh inside out
    };

    /// Starts a frame of a scene with `objects` objects (indices from GameObject::sceneIndex).
    void beginFrame(size_t objects);
    const Entry& of(const GameObject& o);
    /// The object's place in the world, as GameObject::position works it out.
    Vec3 position(const GameObject& o);
    /// Forgets everything (another scene).
    void clear() { nodes_.clear(); }

  private:
    struct Node {
        Entry entry;
        const GameObject* object = nullptr;
        const GameObject* parent = nullptr;
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Vec3 scale{1.f};
        uint32_t seen = 0;           // the frame it was last looked at
        uint32_t changed = 0;        // the frame its matrix was last worked out
        uint32_t parentChanged = 0;  // the parent's `changed` that matrix was worked out from
    };
    std::vector<Node> nodes_;
    uint32_t frame_ = 0;
};

}  // namespace fw
