// The people's, the sheep's and the buildings' meshes, without a GL context: sound, closed
// solids in the boxes their objects draw, each in colours of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "platform/render/figure_meshes.h"
#include "platform/render/mesh_checks.h"
#include "platform/render/mesh_names.h"

namespace fw {
namespace {

using namespace checks;

struct Shape {
    std::string name;
    float overhang;     // how far past its object's box it may reach (roofs, doors), in boxes
    int colours;        // at least this many paints, before shading
    float fill = 0.8f;  // of the box's size on each axis, at least: a part shared by the four
                        // people fills less for those without a hat or a skirt
};

std::vector<Shape> shapes() {
    std::vector<Shape> out;
    for (const std::string& look : figureLooks())
        for (const auto& [part, colours] :
             {std::pair{"torso", 2}, {"head", 3}, {"arm", 2}, {"thigh", 1}, {"shin", 2}})
            out.push_back({"person_" + look + "_" + part, 0.02f, colours, 0.55f});
    out.push_back({"person_driver", 0.05f, 4, 0.7f});
    out.push_back({"sheep_body", 0.08f, 1});
    out.push_back({"sheep_head", 0.04f, 3});
    out.push_back({"sheep_leg", 0.02f, 2});
    for (const char* b : {"barn_walls", "store_walls", "barn_roof", "house_roof"})
        out.push_back({b, 0.02f, 3});
    out.push_back({"house_walls", 0.08f, 4});  // the awning over the door
    out.push_back({"pumphouse", 0.14f, 4});    // the roof's overhang and the outlet pipe
    out.push_back({"fuel_pump", 0.02f, 4});
    return out;
}

// Shading darkens a paint by a share; the paint is the brightest of a hue.
int paints(const MeshData& m) {
    std::set<std::tuple<long, long, long>> hues;
    for (const MeshVertex& v : m.vertices) {
        const Vec3 c = v.color / std::max({v.color.x, v.color.y, v.color.z, 1e-3f});
        hues.insert({std::lround(c.x * 20), std::lround(c.y * 20), std::lround(c.z * 20)});
    }
    return int(hues.size());
}

TEST(FarmMeshes, EachIsASoundClosedSolidThatFillsItsBox) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const auto& names = meshNames();
        EXPECT_NE(std::find(names.begin(), names.end(), s.name), names.end()) << "not named";
        const MeshData m = makeMesh(s.name);
        expectSoundTriangles(m);
        EXPECT_TRUE(closed(m));
        EXPECT_GT(signedVolume(m), 0.f);
        const Bounds b = boundsOf(m);
        for (int a = 0; a < 3; ++a) {
            EXPECT_LE(b.hi[a], 0.5f + s.overhang) << "axis " << a;
            EXPECT_GE(b.lo[a], -0.5f - s.overhang) << "axis " << a;
            EXPECT_GT(b.hi[a] - b.lo[a], s.fill) << "axis " << a << ": the box is too big for it";
        }
        EXPECT_GE(paints(m), s.colours);
    }
}

// The four people wear palettes of their own: no two tops nor two pairs of legs alike.
TEST(FarmMeshes, EveryPersonWearsTheirOwnColours) {
    for (const char* part : {"torso", "thigh"}) {
        std::set<std::tuple<long, long, long>> seen;
        for (const std::string& look : figureLooks()) {
            const MeshData m = makeMesh("person_" + look + "_" + part);
            Vec3 brightest(0);
            for (const MeshVertex& v : m.vertices)
                if (glm::length(v.color) > glm::length(brightest)) brightest = v.color;
            seen.insert({std::lround(brightest.x * 10), std::lround(brightest.y * 10),
                         std::lround(brightest.z * 10)});
        }
        EXPECT_EQ(seen.size(), figureLooks().size()) << part;
    }
}

// Put together as the rig places them, a standing person's soles are on the ground under the
// hips (thigh and shin end to end) and the head tops out at a grown-up's height.
TEST(FarmMeshes, ARigOfPartsStandsOnTheGround) {
    const auto box = [](const char* name) {
        for (const FigurePart& p : figureParts())
            if (std::string(p.name) == name) return p;
        return FigurePart{};
    };
    const float hips = kThighLength + kShinLength;
    const FigurePart shin = box("shin");
    const Bounds s = boundsOf(makeMesh("person_farmer_shin"));
    // The shin's object hangs under the knee, which is a thigh's length under the hips.
    EXPECT_NEAR(hips - kThighLength + shin.centre.y + s.lo.y * shin.size.y, 0.f, 0.01f);
    const FigurePart head = box("head");
    const Bounds h = boundsOf(makeMesh("person_farmer_head"));
    const float top = hips + 0.85f + head.centre.y + h.hi.y * head.size.y;
    EXPECT_GT(top, 1.8f);
    EXPECT_LT(top, 2.05f);
}

}  // namespace
}  // namespace fw
