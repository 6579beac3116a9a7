/*
 * Finds what can be left undrawn by testing bounding spheres against the view volume. A mesh's
 * sphere is measured in its own frame, carried into the world by the model matrix, then compared
 * with six planes.
 */
#include "platform/render/culling.h"

#include <algorithm>

#include "platform/render/meshes.h"

namespace fw {

MeshBounds boundsOf(const MeshData& mesh) {
    if (mesh.vertices.empty()) return {};
    Vec3 lo = mesh.vertices[0].position, hi = lo;
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Centred on the bounding box; the radius then grows to the farthest vertex, not to the box's
    // corner.
    MeshBounds b{(lo + hi) * 0.5f, 0.f};
    for (const MeshVertex& v : mesh.vertices)
        b.radius = std::max(b.radius, glm::length(v.position - b.centre));
    return b;
}

Sphere worldSphere(const MeshBounds& b, const Mat4& model) {
    // Column lengths are the axis scales: scales 1, 2 and 3 triple the radius.
    const float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return {Vec3(model * Vec4(b.centre, 1.f)), b.radius * scale};
}

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix; a clip-space point is inside while -w <= x, y, z <= w.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes_) {
        // Unit normals make the plane test a true distance, comparable with a radius.
        const float n = glm::length(Vec3(p));
        if (n > 0) p /= n;
    }
}

bool Frustum::mayContain(const Sphere& s) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return false;
    return true;
}

}  // namespace fw
