#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_names.h"

namespace fw {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec3 color{1.f};  // baked paint and shade; white on the plain primitives
};

/// Triangles with outward normals, counter-clockwise seen from outside.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

/// The primitives a MeshRenderer names. All are one unit across and centred on the object,
/// so the object's scale is its size in metres:
///   "box"      1 x 1 x 1; every face carries the whole texture
///   "cylinder" diameter 1, height 1 along Y; the side wraps the texture once around
///   "sphere"   diameter 1
///   "plane"    1 x 1 in XZ facing +Y (ground, fields, roads); uv follows X and Z
///   "quad"     1 x 1 in XY facing -Z (signs, billboards)
///   "cone"     base diameter 1 at y = -0.5, apex at y = +0.5
///   "capsule"  diameter 1, height 2 along Y (people)
///   "cloth"    the quad in a grid of 16 x 8 cells, so a vertex shader can bend it
/// then the countryside's, the people's, the animals', the buildings' and the machines' meshes
/// of their own headers.
MeshData makeMesh(Mesh mesh);
/// The mesh scene data calls `name`; empty for a name kMeshNames lacks.
MeshData makeMesh(std::string_view name);
/// A coarse copy of a mesh for when it covers only a few pixels (`farPixels` of radius or
/// less), or an empty mesh where the mesh is cheap enough as it is.
MeshData makeFarMesh(Mesh mesh);
MeshData makeFarMesh(std::string_view name);
inline constexpr float kFarPixels = 4.f;
/// The radius on screen, in pixels, under which a mesh's far copy draws the same picture:
/// `kFarPixels`, and more for the countryside's trees and bushes, whose far copies keep every
/// clump of leaves in its place and colour and which the haze of distance softens.
float farPixels(Mesh mesh);

}  // namespace fw
