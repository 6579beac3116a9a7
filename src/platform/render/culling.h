#pragma once

#include <array>

#include "platform/core/math.h"

namespace fw {

struct MeshData;

/// A sphere around a mesh in its own frame.
struct MeshBounds {
    Vec3 centre{0.f};
    float radius = 0;
};
MeshBounds boundsOf(const MeshData& mesh);

/// The sphere around a mesh drawn with a model matrix (scaled by its longest axis).
struct Sphere {
    Vec3 centre{0.f};
    float radius = 0;
};
Sphere worldSphere(const MeshBounds& b, const Mat4& model);

/// The six planes of a view-projection's clip volume (perspective or orthographic), normals
/// inward: what GL would clip away lies wholly outside one of them.
class Frustum {
  public:
    explicit Frustum(const Mat4& viewProj);
    /// False only when the sphere lies wholly outside: nothing of it can be drawn.
    bool mayContain(const Sphere& s) const;

  private:
    std::array<Vec4, 6> planes_;
};

}  // namespace fw
