#include "platform/render/world_transforms.h"

#include "platform/core/game_object.h"

namespace fw {

const WorldTransforms::Entry& WorldTransforms::of(const GameObject& o) {
    const size_t i = o.sceneIndex();
    if (i >= nodes_.size()) nodes_.resize(i + 1);
    Node& n = nodes_[i];
    const Mat4 world = o.worldMatrix();
    if (n.object == &o && n.entry.world == world) return n.entry;
    n.object = &o;
    n.entry.world = world;
    n.entry.normal = glm::mat3(glm::transpose(glm::inverse(world)));
    n.entry.mirrored = glm::determinant(glm::mat3(world)) < 0;
    return n.entry;
}

}  // namespace fw
