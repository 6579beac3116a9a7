#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/render/mesh_checks.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_names.h"

namespace fw {
namespace {

using namespace checks;

constexpr float kPi = 3.14159265358979f;

// An L, concave at (1, 1); area 3.
const std::vector<Vec2> kEll{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// A tyre's cross-section: a ring from radius 1 to 2, one high.
const std::vector<Vec2> kRing{{1, -0.5f}, {2, -0.5f}, {2, 0.5f}, {1, 0.5f}};

TEST(MeshKit, SolidsAreClosedWoundOutwardAndHoldTheirVolume) {
    // A regular polygon of n sides in a circle of radius r has area n/2 r^2 sin(2 pi / n).
    auto polygon = [](int n, float r) { return n / 2.f * r * r * std::sin(2 * kPi / float(n)); };
    struct Case {
        const char* what;
        MeshData mesh;
        float lo, hi;  // its volume lies between
    } cases[] = {
        // Rounding takes off at most the corners' cube less its sphere and the edges' prisms.
        {"rounded box", roundedBox({2, 1, 0.5f}, 0.1f, 3), 1.f - 0.05f, 1.f - 0.01f},
        {"rounded box, fully round", roundedBox({1, 1, 1}, 0.5f, 4), 0.45f, 4 / 3.f * kPi / 8},
        {"bevelled box", bevelBox({1, 2, 3}, 0.2f), 6.f - 0.5f, 6.f - 0.05f},
        {"extruded L", extrude(kEll, 0.5f), 1.5f - 1e-4f, 1.5f + 1e-4f},
        {"lathed ring", lathe(kRing, 16, true), polygon(16, 2) - polygon(16, 1) - 1e-3f,
         polygon(16, 2) - polygon(16, 1) + 1e-3f},
        {"lathed cylinder with caps", lathe({{0.5f, 0}, {0.5f, 2}}, 12, false),
         polygon(12, 0.5f) * 2 - 1e-3f, polygon(12, 0.5f) * 2 + 1e-3f},
        {"lathed cone meeting the axis", lathe({{1, 0}, {0, 1}}, 12, false),
         polygon(12, 1) / 3 - 1e-3f, polygon(12, 1) / 3 + 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSoundTriangles(c.mesh);
        EXPECT_TRUE(closed(c.mesh));
        const float v = signedVolume(c.mesh);
        EXPECT_GE(v, c.lo);
        EXPECT_LE(v, c.hi);
    }
}

TEST(MeshKit, ShapesSpanTheSizesAsked) {
    expectBounds(roundedBox({2, 1, 0.5f}, 0.1f), {-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f});
    expectBounds(bevelBox({1, 2, 3}, 0.2f), {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f});
    expectBounds(extrude(kEll, 0.5f), {0, 0, -0.25f}, {2, 2, 0.25f});
    // 16 sides: a vertex lies on each axis, so the ring reaches radius 2 there.
    expectBounds(lathe(kRing, 16, true), {-2, -0.5f, -2}, {2, 0.5f, 2});
}

TEST(MeshKit, SmoothWhereRoundAndHardAtCorners) {
    // The rounded box's faces meet in the same points with the same normals: no seam.
    const MeshData round = roundedBox({1, 1, 1}, 0.2f, 2);
    std::map<std::tuple<long, long, long>, Vec3> seen;
    for (const MeshVertex& v : round.vertices) {
        const auto k =
            std::tuple{std::lround(v.position.x * 1e4f), std::lround(v.position.y * 1e4f),
                       std::lround(v.position.z * 1e4f)};
        const auto [at, fresh] = seen.emplace(k, v.normal);
        if (!fresh) {
            EXPECT_GT(glm::dot(at->second, v.normal), 0.9999f);
        }
    }
    // The L's right angles stay hard: at (2, 0) one side faces -Y, the other +X.
    const MeshData ell = extrude(kEll, 0.5f);
    bool down = false, right = false;
    for (const MeshVertex& v : ell.vertices)
        if (glm::distance(Vec2(v.position), Vec2(2, 0)) < 1e-5f && std::abs(v.normal.z) < 1e-5f) {
            down |= glm::distance(v.normal, Vec3(0, -1, 0)) < 1e-5f;
            right |= glm::distance(v.normal, Vec3(1, 0, 0)) < 1e-5f;
        }
    EXPECT_TRUE(down && right);
}

TEST(MeshKit, MergedPartsKeepTheirColoursAndAMirroredPartStaysOutward) {
    MeshKit kit;
    kit.add(roundedBox({1, 1, 1}, 0.1f), {1, 0, 0});
    kit.add(bevelBox({1, 1, 1}, 0.1f), {0, 0, 1}, place({5, 0, 0}, {0, 30, 0}, {-1, 1, 1}));
    const MeshData m = kit.finish();
    expectSoundTriangles(m);
    EXPECT_NEAR(signedVolume(m), 2 * signedVolume(roundedBox({1, 1, 1}, 0.1f)), 0.05f);
    for (const MeshVertex& v : m.vertices) {
        const bool second = v.position.x > 2.5f;
        EXPECT_EQ(v.color.x > 0, !second);
        EXPECT_EQ(v.color.z > 0, second);
    }
}

TEST(MeshKit, OcclusionDarkensTheCreaseAndTheUnderside) {
    // A post standing on a slab: the post darkens at its foot, not at its top; the slab's far
    // corners stay as painted; what faces down is shaded.
    MeshKit kit;
    kit.add(bevelBox({4, 0.2f, 4}, 0.02f), Vec3(1));
    kit.add(bevelBox({0.4f, 2, 0.4f}, 0.02f), Vec3(1), place({0, 1.1f, 0}));
    const MeshData m = kit.finish();
    float foot = 1, top = 0, corners = 0, underneath = 1;
    for (const MeshVertex& v : m.vertices) {
        const bool post = std::abs(v.position.x) < 0.21f && std::abs(v.position.z) < 0.21f;
        const bool side = std::abs(v.normal.y) < 0.01f;
        if (post && side && v.position.y < 0.2f) foot = std::min(foot, v.color.x);
        if (post && side && v.position.y > 1.9f) top = std::max(top, v.color.x);
        if (!post && v.normal.y > 0.99f && std::abs(v.position.x) > 1.5f)
            corners = std::max(corners, v.color.x);
        if (v.normal.y < -0.99f) underneath = std::min(underneath, v.color.x);
    }
    EXPECT_FLOAT_EQ(top, 1.f);
    EXPECT_FLOAT_EQ(corners, 1.f);
    EXPECT_LT(foot, 0.85f);
    EXPECT_LT(underneath, 0.8f);
}

TEST(MeshKit, EveryNamedMeshIsMadeAndEveryMachinePieceIsSound) {
    for (const std::string& name : meshNames()) {
        SCOPED_TRACE(name);
        const MeshData m = makeMesh(name);
        EXPECT_FALSE(m.indices.empty());
        if (name.rfind("tractor", 0) == 0) expectSoundTriangles(m);
    }
    EXPECT_TRUE(makeMesh("tractor5").indices.empty());
}

// A far copy stands in for its mesh a few pixels across: the same box (so it is culled and lit
// where the mesh would be), closed where the mesh is, and at most a third of its triangles.
TEST(MeshKit, FarCopiesKeepTheMeshesExtentFromFewerTriangles) {
    // The meshes drawn small and often: balls, posts, and the countryside's trees and bushes.
    for (const char* name : {"sphere", "cylinder", "oak", "pine", "bush"})
        EXPECT_FALSE(makeFarMesh(name).indices.empty()) << name;
    EXPECT_TRUE(makeFarMesh("no such mesh").indices.empty());
    for (const std::string& name : meshNames()) {
        const MeshData far = makeFarMesh(name);
        if (far.indices.empty()) continue;
        SCOPED_TRACE(name);
        const MeshData near = makeMesh(name);
        const Bounds b = boundsOf(near);
        expectBounds(far, b.lo, b.hi, 1e-3f);
        EXPECT_LE(far.indices.size() * 3, near.indices.size());
        EXPECT_EQ(closed(far), closed(near));
        EXPECT_GT(signedVolume(far), 0.85f * signedVolume(near));
    }
}

// The wheels are drawn one unit across, so that the wheel objects' scale is the physics' radius:
// the tread touches the ground where the physics wheel does.
TEST(MeshKit, TractorWheelsAreOneUnitAcrossAndWide) {
    for (int k = 1; k <= 4; ++k)
        for (const char* end : {"_front", "_rear"}) {
            const std::string name = "tractor" + std::to_string(k) + end;
            SCOPED_TRACE(name);
            const Bounds b = boundsOf(makeMesh(name));
            for (int a : {0, 2}) {
                EXPECT_NEAR(b.hi[a], 0.5f, 0.015f);
                EXPECT_NEAR(b.lo[a], -0.5f, 0.015f);
            }
            EXPECT_NEAR(b.hi.y - b.lo.y, 1.f, 0.01f);
        }
}

// Dearer tractors are bigger: each one's bonnet stands higher and its cab is wider and taller
// than the last one's.
TEST(MeshKit, TheFourTractorsGrowWithTheirPrice) {
    Vec3 last(0);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const std::string base = "tractor" + std::to_string(k);
        const Bounds hood = boundsOf(makeMesh(base + "_hood"));
        const Bounds cab = boundsOf(makeMesh(base + "_glass"));
        const Vec3 size(hood.hi.y, cab.hi.x - cab.lo.x, cab.hi.y - cab.lo.y);
        EXPECT_GT(size.x, last.x);
        EXPECT_GT(size.y, last.y);
        EXPECT_GT(size.z, last.z);
        last = size;
    }
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// The harvester's, the trolley's and the bike's meshes are solids wound outward without slivers;
// wheels and loads fill the unit box their objects scale to their size, so a wheel's tread meets
// the ground where its radius says and a load stands on the floor it is placed on.
TEST(MeshKit, TheOtherMachinesAndTheirLoadsAreSoundAndFillTheirBoxes) {
    const struct {
        const char* name;
        bool unitBox;
    } cases[] = {{"harvester", false},
                 {"harvester_glass", false},
                 {"harvester_tank", false},
                 {"harvester_cutter", false},
                 {"harvester_reel", false},
                 {"harvester_bats", false},
                 {"harvester_pipe", false},
                 {"harvester_wheel", true},
                 {"trolley", false},
                 {"trolley_drawbar", false},
                 {"trolley_wheel", true},
                 {"sack", true},
                 {"log", true},
                 {"grain_heap", true},
                 {"bike", false},
                 {"bike_bars", false},
                 {"bike_wheel", true},
                 {"rider_torso", false},
                 {"rider_head", false},
                 {"rider_upper_arm", false},
                 {"rider_forearm", false},
                 {"rider_thigh", false},
                 {"rider_shin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData m = makeMesh(c.name);
        expectSoundTriangles(m);
        EXPECT_TRUE(closed(m));
        EXPECT_GT(signedVolume(m), 0.f);
        if (c.unitBox) expectBounds(m, Vec3(-0.5f), Vec3(0.5f), 0.025f);
    }
}

}  // namespace
}  // namespace fw
