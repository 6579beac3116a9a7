#include "platform/render/meshes.h"

#include "platform/render/animal_meshes.h"
#include "platform/render/building_meshes.h"
#include "platform/render/figure_meshes.h"
#include "platform/render/machine_meshes.h"
#include "platform/render/scenery_meshes.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

// The normal is taken as given, not computed: the caller must pass u and v whose cross product
// points along n, or the face winds the wrong way.
void quad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 n) {
    const auto base = uint32_t(m.vertices.size());
    m.vertices.push_back({origin, n, {0, 0}});
    m.vertices.push_back({origin + u, n, {1, 0}});
    m.vertices.push_back({origin + u + v, n, {1, 1}});
    m.vertices.push_back({origin + v, n, {0, 1}});
    // u x v points along n, so this order is counter-clockwise seen from outside.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Faces share no vertices, 24 in all, because each corner needs a different normal and uv on each
// of its three faces.
MeshData box() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {-h, -h, h}, {2 * h, 0, 0}, {0, 2 * h, 0}, {0, 0, 1});    // +Z
    quad(m, {h, -h, -h}, {-2 * h, 0, 0}, {0, 2 * h, 0}, {0, 0, -1});  // -Z
    quad(m, {h, -h, h}, {0, 0, -2 * h}, {0, 2 * h, 0}, {1, 0, 0});    // +X
    quad(m, {-h, -h, -h}, {0, 0, 2 * h}, {0, 2 * h, 0}, {-1, 0, 0});  // -X
    quad(m, {-h, h, h}, {2 * h, 0, 0}, {0, 0, -2 * h}, {0, 1, 0});    // +Y
    quad(m, {-h, -h, -h}, {2 * h, 0, 0}, {0, 0, 2 * h}, {0, -1, 0});  // -Y
    return m;
}

MeshData plane() {
    MeshData m;
    quad(m, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    // Texture v follows +Z, the way a field is driven, so rows of crops run along it.
    for (auto& v : m.vertices) v.uv = {v.position.x + 0.5f, v.position.z + 0.5f};
    return m;
}

MeshData quadXY() {
    MeshData m;
    const Vec3 n(0, 0, -1);
    // u follows +X, which is the viewer's right when looking at the face from -Z.
    m.vertices = {{{-0.5f, -0.5f, 0}, n, {0, 0}},
                  {{0.5f, -0.5f, 0}, n, {1, 0}},
                  {{0.5f, 0.5f, 0}, n, {1, 1}},
                  {{-0.5f, 0.5f, 0}, n, {0, 1}}};
    // Wound for a viewer at -Z. quad() would not do with these edges, as +X cross +Y points to +Z,
    // against the normal.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

MeshData cloth() {
    MeshData m;
    constexpr int kAcross = 16, kDown = 8;
    const Vec3 n(0, 0, -1);
    for (int j = 0; j <= kDown; ++j)
        for (int i = 0; i <= kAcross; ++i) {
            const Vec2 uv(float(i) / kAcross, float(j) / kDown);
            m.vertices.push_back({{uv.x - 0.5f, uv.y - 0.5f, 0}, n, uv});
        }
    for (int j = 0; j < kDown; ++j)
        for (int i = 0; i < kAcross; ++i) {
            const auto a = uint32_t(j * (kAcross + 1) + i), b = a + 1, c = a + kAcross + 1,
                       d = c + 1;
            // The quad's own winding: counter-clockwise seen from -Z.
            m.indices.insert(m.indices.end(), {a, d, b, a, c, d});
        }
    return m;
}

void ring(MeshData& m, int segments, float y0, float y1, float r0, float r1, float v0, float v1) {
    const auto base = uint32_t(m.vertices.size());
    const float slope = (r0 - r1) / (y1 - y0);
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        const float c = std::cos(a), s = std::sin(a);
        const Vec3 n = glm::normalize(Vec3(c, slope, s));
        const float u = float(i) / float(segments);
        m.vertices.push_back({{r0 * c, y0, r0 * s}, n, {u, v0}});
        m.vertices.push_back({{r1 * c, y1, r1 * s}, n, {u, v1}});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = base + uint32_t(2 * i), b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
}

void disc(MeshData& m, int segments, float y, float r, bool up) {
    const auto base = uint32_t(m.vertices.size());
    const Vec3 n(0, up ? 1.f : -1.f, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        const float c = std::cos(a), s = std::sin(a);
        m.vertices.push_back({{r * c, y, r * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = base + 1 + uint32_t(i), b = a + 1;
        // The rim's angle runs from +X towards +Z, which is clockwise seen from above, so the
        // upward face takes its rim points in reverse.
        if (up)
            m.indices.insert(m.indices.end(), {base, b, a});
        else
            m.indices.insert(m.indices.end(), {base, a, b});
    }
}

MeshData cylinder() {
    MeshData m;
    ring(m, 24, -0.5f, 0.5f, 0.5f, 0.5f, 0, 1);
    disc(m, 24, 0.5f, 0.5f, true);
    disc(m, 24, -0.5f, 0.5f, false);
    return m;
}

// The tip is a tiny ring, not a single point, so each segment keeps its own normal there.
MeshData cone() {
    MeshData m;
    ring(m, 24, -0.5f, 0.5f, 0.5f, 0.0001f, 0, 1);
    disc(m, 24, -0.5f, 0.5f, false);
    return m;
}

void sphereInto(MeshData& m, float radius, float yTop, float yBottom, int rings, int segments) {
    // Upper half is shifted up by yTop, lower half down by yBottom (0, 0 for a sphere).
    // The equator row is doubled so a capsule's straight band gets level normals.
    const auto base = uint32_t(m.vertices.size());
    for (int k = 0; k <= rings + 1; ++k) {
        // With 16 rings, k = 8 and k = 9 both give r = 8, the equator, once shifted up and once
        // down. The strip between them is the capsule's straight side and has no area on a sphere.
        // rings must be even for the doubled row to lie on the equator.
        const int r = k <= rings / 2 ? k : k - 1;
        const float phi = kPi * float(r) / float(rings);
        const float y = std::cos(phi), rr = std::sin(phi);
        const float shift = k <= rings / 2 ? yTop : -yBottom;
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * float(i) / float(segments);
            const Vec3 n(rr * std::cos(a), y, rr * std::sin(a));
            m.vertices.push_back({n * radius + Vec3(0, shift, 0),
                                  n,
                                  {float(i) / float(segments), 1 - float(r) / float(rings)}});
        }
    }
    const auto row = uint32_t(segments + 1);
    // The doubled equator makes rings + 2 rows, hence rings + 1 strips between them and the <=
    // here.
    for (int r = 0; r <= rings; ++r)
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = base + uint32_t(r) * row + uint32_t(i), b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
}

MeshData sphere() {
    MeshData m;
    sphereInto(m, 0.5f, 0, 0, 16, 24);
    return m;
}

// Far off, a ball a few pixels across: a twelve-sided outline is as round as a pixel grid shows.
MeshData farSphere() {
    MeshData m;
    sphereInto(m, 0.5f, 0, 0, 6, 12);
    return m;
}

// Far off, a post or a pipe a few pixels wide: eight sides.
MeshData farCylinder() {
    MeshData m;
    ring(m, 8, -0.5f, 0.5f, 0.5f, 0.5f, 0, 1);
    disc(m, 8, 0.5f, 0.5f, true);
    disc(m, 8, -0.5f, 0.5f, false);
    return m;
}

MeshData capsule() {
    MeshData m;
    sphereInto(m, 0.5f, 0.5f, 0.5f, 16, 24);
    return m;
}

}  // namespace

MeshData makeMesh(Mesh mesh) {
    switch (mesh) {
        // The crop renderer draws "crop"; its box is what culling and sight go by.
        case Mesh::Box:
        case Mesh::Cube:
        case Mesh::Crop:
            return box();
        case Mesh::Cylinder:
            return cylinder();
        case Mesh::Sphere:
            return sphere();
        case Mesh::Plane:
            return plane();
        case Mesh::Quad:
            return quadXY();
        case Mesh::Cone:
            return cone();
        case Mesh::Capsule:
            return capsule();
        case Mesh::Cloth:
            return cloth();
        default:
            break;
    }
    // Each family makes its own and nothing else.
    for (MeshData (*family)(Mesh) :
         {makeSceneryMesh, makeFigureMesh, makeAnimalMesh, makeBuildingMesh, makeMachineMesh})
        if (MeshData m = family(mesh); !m.indices.empty()) return m;
    return {};
}

MeshData makeMesh(std::string_view name) {
    Mesh mesh{};
    return enumValue(kMeshNames, name, mesh) ? makeMesh(mesh) : MeshData{};
}

MeshData makeFarMesh(Mesh mesh) {
    switch (mesh) {
        case Mesh::Sphere:
            return farSphere();
        case Mesh::Cylinder:
            return farCylinder();
        default:
            return makeFarSceneryMesh(mesh);
    }
}

float farPixels(Mesh mesh) {
    switch (mesh) {
        case Mesh::Oak:
        case Mesh::Pine:
        case Mesh::Bush:
            return 2 * kFarPixels;
        default:
            return kFarPixels;
    }
}

MeshData makeFarMesh(std::string_view name) {
    Mesh mesh{};
    return enumValue(kMeshNames, name, mesh) ? makeFarMesh(mesh) : MeshData{};
}

}  // namespace fw
