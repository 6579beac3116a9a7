/*
 * Builds what the shader needs from a matrix and its inverse; a negative determinant, as from
 * scale (-1, 1, 1), means mirrored.
 */
#include "platform/render/world_transforms.h"

#include "platform/core/game_object.h"

namespace fw {

Placement placement(const Mat4& world, const Mat4& inverse) {
    return {world, glm::transpose(glm::mat3(inverse)), glm::determinant(glm::mat3(world)) < 0};
}

Placement placementOf(const GameObject& o) {
    return placement(o.worldMatrix(), o.worldInverse());
}

}  // namespace fw
