#pragma once

#include "platform/core/math.h"

namespace fw {

class GameObject;

/// What the lit shader wants of a drawn object's world matrix: the normal matrix (the inverse
/// transpose of its upper 3x3) and whether the matrix turns the mesh inside out.
struct Placement {
    Mat4 world{1.f};
    glm::mat3 normal{1.f};
    bool mirrored = false;
};

/// From a world matrix and its inverse.
Placement placement(const Mat4& world, const Mat4& inverse);
/// From the world pose and inverse the object keeps until it or a parent moves.
Placement placementOf(const GameObject& o);

}  // namespace fw
