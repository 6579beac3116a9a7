#include "platform/render/scenery_meshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_kit.h"

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

// Height of the hills at (u, v) in the unit square: none inside the hole, rising gently past it
// and higher towards the far edge, in soft ridges that never repeat within sight.
float hillHeight(float u, float v) {
    const float h = kHillsHole * 0.5f;
    const float out = std::max(std::abs(u) - h, std::abs(v) - h);
    if (out <= 0) return 0;
    const float t = std::min(out / 0.08f, 1.f);
    const float ramp = t * t * (3 - 2 * t);
    const float ridges = 0.5f + 0.22f * std::sin(u * 23.f + 1.3f) * std::sin(v * 31.f + 0.4f) +
                         0.18f * std::sin(u * 51.f + v * 17.f) +
                         0.1f * std::sin(u * 97.f - v * 83.f + 2.f);
    return std::min(1.f, ramp * ridges * (0.35f + out * 2.2f));
}

MeshData hills() {
    // Grid lines fall on the hole's edges, so its rim meets the flat ground without a seam.
    constexpr int kCells = 30;
    constexpr float kStep = 1.f / float(kCells);
    MeshData m;
    const int row = kCells + 1;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            const float u = -0.5f + float(i) * kStep, v = -0.5f + float(j) * kStep;
            const float y = hillHeight(u, v);
            const float e = kStep * 0.5f;
            // The slope in unit space; the object's scale bends the normal as it stretches.
            const Vec3 n = glm::normalize(Vec3(hillHeight(u - e, v) - hillHeight(u + e, v), 2 * e,
                                               hillHeight(u, v - e) - hillHeight(u, v + e)));
            // Greener in the hollows, paler and drier on the crests.
            const float dry = 0.5f + 0.5f * std::sin(u * 40.f) * std::sin(v * 37.f);
            const Vec3 colour = glm::mix(Vec3(0.82f, 0.95f, 0.8f), Vec3(1.05f, 1.f, 0.78f),
                                         std::clamp(y * 1.4f * dry, 0.f, 1.f));
            m.vertices.push_back({{u, y - 0.5f, v}, n, {u * 160.f, v * 160.f}, colour});
        }
    const int hole = int(std::lround(kHillsHole * 0.5f * float(kCells)));
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int ci = i - kCells / 2, cj = j - kCells / 2;
            if (ci >= -hole && ci < hole && cj >= -hole && cj < hole) continue;
            const auto a = uint32_t(j * row + i), b = a + 1, c = a + uint32_t(row), d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

// How finely the trees and bushes are cut: near, every clump a faceted ball; far off, a few
// pixels across, a double pyramid of leaves grown to the ball's volume on a thinner trunk,
// kept inside the near mesh's box.
struct Detail {
    const MeshData* clump;
    float clumpGrowth;
    int trunkSides, coneSides;
    Vec3 lo{-1e9f}, hi{1e9f};  // the box a grown clump stays within
};

const MeshData& nearClump() {
    static const MeshData ball =
        lathe({{0, -0.5f}, {0.35f, -0.36f}, {0.5f, 0}, {0.35f, 0.36f}, {0, 0.5f}}, 7, false);
    return ball;
}

Detail nearDetail() {
    return {&nearClump(), 1.f, 6, 9};
}

void boxOf(const MeshData& m, Vec3& lo, Vec3& hi) {
    lo = Vec3(1e9f), hi = Vec3(-1e9f);
    for (const MeshVertex& v : m.vertices)
        lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
}

Detail farDetail(const MeshData& near) {
    static const MeshData ball = lathe({{0, -0.5f}, {0.5f, 0}, {0, 0.5f}}, 6, false);
    Detail d{&ball, 1.25f, 3, 5};
    boxOf(near, d.lo, d.hi);
    return d;
}

// A clump of leaves, scaled into place: few triangles, as rows of trees and bushes are many
// copies.
void clump(MeshKit& kit, const Detail& d, Vec3 at, float size, Vec3 colour) {
    const float r = size * d.clumpGrowth * 0.5f;
    const Vec3 lo = d.lo + r, hi = d.hi - r;
    for (int k = 0; k < 3; ++k)
        at[k] = lo[k] <= hi[k] ? std::clamp(at[k], lo[k], hi[k]) : (d.lo[k] + d.hi[k]) * 0.5f;
    kit.add(*d.clump, colour, place(at, Vec3(0), Vec3(size * d.clumpGrowth)));
}

void trunk(MeshKit& kit, const Detail& d, Vec3 at, Vec3 size) {
    static const Vec3 bark(0.36f, 0.32f, 0.29f);
    kit.add(lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, d.trunkSides, false), bark,
            place(at, Vec3(0), size));
}

// Stretched onto the box of `like`: a far copy stands exactly where its mesh does.
void fitBoundsOf(MeshData& m, const MeshData& like) {
    Vec3 lo, hi, wantLo, wantHi;
    boxOf(m, lo, hi);
    boxOf(like, wantLo, wantHi);
    const Vec3 scale = (wantHi - wantLo) / glm::max(hi - lo, Vec3(1e-6f));
    for (MeshVertex& v : m.vertices) {
        v.position = wantLo + (v.position - lo) * scale;
        v.normal = glm::normalize(v.normal / scale);
    }
}

MeshData bush(const Detail& d) {
    MeshKit kit;
    const Vec3 leaf(0.36f, 0.56f, 0.22f), dark(0.28f, 0.46f, 0.18f);
    clump(kit, d, {0, -0.12f, 0}, 0.75f, leaf);
    clump(kit, d, {0.2f, -0.2f, 0.12f}, 0.55f, dark);
    clump(kit, d, {-0.22f, -0.18f, -0.1f}, 0.55f, dark);
    clump(kit, d, {0.05f, 0.05f, -0.18f}, 0.5f, leaf);
    return kit.finish();
}

MeshData pine(const Detail& d) {
    MeshKit kit;
    trunk(kit, d, {0, -0.38f, 0}, {0.1f, 0.25f, 0.1f});
    const Vec3 needles(0.16f, 0.36f, 0.2f);
    const MeshData cone = lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, d.coneSides, false);
    if (d.clumpGrowth != 1.f) {
        // The three tiers' outline in one cone, from the lowest tier's foot to the top.
        kit.add(cone, needles * 1.05f, place({0, 0.1f, 0}, Vec3(0), {0.9f, 0.89f, 0.9f}));
        return kit.finish();
    }
    for (int k = 0; k < 3; ++k) {
        const float w = 0.9f - 0.22f * float(k);
        kit.add(cone, needles * (1.f + 0.1f * float(k)),
                place({0, -0.12f + 0.22f * float(k), 0}, Vec3(0), {w, 0.45f, w}));
    }
    return kit.finish();
}

MeshData oak(const Detail& d) {
    MeshKit kit;
    trunk(kit, d, {0, -0.3f, 0}, {0.14f, 0.4f, 0.14f});
    const Vec3 leaf(0.3f, 0.5f, 0.2f), light(0.4f, 0.6f, 0.24f);
    clump(kit, d, {0, 0.15f, 0}, 0.62f, leaf);
    clump(kit, d, {0.22f, 0.05f, 0.1f}, 0.5f, light);
    clump(kit, d, {-0.2f, 0.08f, -0.12f}, 0.5f, leaf);
    clump(kit, d, {0.02f, 0.25f, -0.2f}, 0.45f, light);
    clump(kit, d, {-0.1f, 0.02f, 0.22f}, 0.42f, leaf);
    return kit.finish();
}

MeshData fence() {
    MeshKit kit;
    // Weathered grey wood: nothing in the countryside takes the warm hue of a goal's light.
    const Vec3 wood(0.52f, 0.48f, 0.44f);
    for (float x : {-0.46f, 0.46f})
        kit.add(makeMesh(Mesh::Box), wood, place({x, 0, 0}, Vec3(0), {0.08f, 1.f, 0.3f}));
    for (float y : {-0.05f, 0.3f})
        kit.add(makeMesh(Mesh::Box), wood * 1.08f,
                place({0, y, 0.12f}, Vec3(0), {1.f, 0.12f, 0.15f}));
    return kit.finish();
}

MeshData hedge() {
    MeshKit kit;
    kit.add(roundedBox({1.f, 0.96f, 0.9f}, 0.3f, 1), {0.24f, 0.42f, 0.18f}, place({0, -0.02f, 0}));
    return kit.finish();
}

// Thin blades leaning out from the middle, each with both faces, so no side looks empty.
void blades(MeshData& m, int count, Vec3 colour) {
    for (int k = 0; k < count; ++k) {
        const float a = 2 * kPi * float(k) / float(count) + 0.4f * float(k % 2);
        const Vec3 out(std::cos(a), 0, std::sin(a)), side(-out.z, 0, out.x);
        const Vec3 root(0, -0.5f, 0), tip = out * 0.4f + Vec3(0, 0.5f - 0.2f * float(k % 3), 0);
        // Lit as the ground they grow from, whichever face is seen.
        const Vec3 n = glm::normalize(Vec3(0, 1, 0) + out * 0.3f);
        const Vec3 shade = colour * (0.85f + 0.1f * float(k % 3));
        for (float face : {1.f, -1.f}) {
            const auto base = uint32_t(m.vertices.size());
            m.vertices.push_back({root - side * 0.08f, n, {0, 0}, shade * 0.7f});
            m.vertices.push_back({root + side * 0.08f, n, {1, 0}, shade * 0.7f});
            m.vertices.push_back({tip, n, {0.5f, 1}, shade * 1.1f});
            if (face > 0)
                m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
            else
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        }
    }
}

MeshData tuft() {
    MeshData m;
    blades(m, 7, {0.42f, 0.62f, 0.25f});
    return m;
}

MeshData flowers() {
    MeshKit kit;
    MeshData leaves;
    blades(leaves, 5, {0.36f, 0.58f, 0.24f});
    kit.add(leaves, Vec3(1.f));
    const Vec3 petals[] = {{0.98f, 0.85f, 0.2f}, {0.95f, 0.95f, 0.92f}, {0.85f, 0.25f, 0.3f}};
    // Each head a small diamond: from across a verge a flower is a dot of colour.
    static const MeshData head = lathe({{0, -0.5f}, {0.5f, 0}, {0, 0.5f}}, 4, false);
    for (int k = 0; k < 5; ++k) {
        const float a = 1.3f * float(k);
        kit.add(head, petals[k % 3],
                place({0.3f * std::cos(a), 0.25f + 0.05f * float(k % 2), 0.3f * std::sin(a)},
                      Vec3(0), Vec3(0.18f)));
    }
    return kit.finish();
}

}  // namespace

MeshData makeSceneryMesh(Mesh mesh) {
    switch (mesh) {
        case Mesh::Hills:
            return hills();
        case Mesh::Bush:
            return bush(nearDetail());
        case Mesh::Pine:
            return pine(nearDetail());
        case Mesh::Oak:
            return oak(nearDetail());
        case Mesh::Fence:
            return fence();
        case Mesh::Hedge:
            return hedge();
        case Mesh::Tuft:
            return tuft();
        case Mesh::Flowers:
            return flowers();
        default:
            return {};
    }
}

MeshData makeFarSceneryMesh(Mesh mesh) {
    MeshData (*make)(const Detail&) = nullptr;
    switch (mesh) {
        case Mesh::Bush:
            make = bush;
            break;
        case Mesh::Pine:
            make = pine;
            break;
        case Mesh::Oak:
            make = oak;
            break;
        default:
            return {};
    }
    const MeshData near = make(nearDetail());
    MeshData far = make(farDetail(near));
    fitBoundsOf(far, near);
    return far;
}

}  // namespace fw
