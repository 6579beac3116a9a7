/*
 * Builds the small solids and the wheel that machine meshes are assembled from, then fits finished
 * meshes to the objects that draw them. Shapes are made about simple axes and moved by matrices.
 * The last two functions change a mesh in place, so they come after assembly.
 */
#include "platform/render/machine_parts.h"

#include <cmath>

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

MeshData plainBox(Vec3 size) {
    MeshData m = makeMesh(Mesh::Box);
    for (MeshVertex& v : m.vertices) v.position *= size;
    return m;
}

// The lathe shape rises along Y from 0 to the rod's length, then is turned onto the line and moved
// to a. Coincident ends fall back to Y, avoiding a division by zero.
MeshData rod(Vec3 a, Vec3 b, float radius, int segments) {
    const float length = glm::distance(a, b);
    MeshData m = lathe({{radius, 0}, {radius, length}}, segments, false);
    const Vec3 dir = length > 0 ? (b - a) / length : Vec3(0, 1, 0);
    const Mat4 to = glm::translate(Mat4(1), a) * glm::mat4_cast(Quat(Vec3(0, 1, 0), dir));
    const glm::mat3 turn(to);
    for (MeshVertex& v : m.vertices) {
        v.position = Vec3(to * Vec4(v.position, 1));
        v.normal = glm::normalize(turn * v.normal);
    }
    return m;
}

MeshData treadWheel(const Palette& p, Vec3 rimColour, float rim, int lugs) {
    MeshKit kit;
    // Lugs reach 0.43 + 0.02 + 0.04 = 0.49, so a treaded tyre is narrower to stay about one unit
    // across.
    const float r = lugs > 0 ? 0.43f : 0.5f, h = 0.5f;
    kit.add(lathe({{rim, -h + 0.06f},
                   {r - 0.05f, -h},
                   {r, -h + 0.15f},
                   {r, h - 0.15f},
                   {r - 0.05f, h},
                   {rim, h - 0.06f}},
                  16, true),
            p.rubber);
    // One slanted bar per tread block: few triangles, and the slant reads as a tread.
    for (int i = 0; i < lugs; ++i)
        kit.add(plainBox({0.08f, 0.8f, 0.07f}), p.rubber,
                place(Vec3(0), {0, 360.f * float(i) / float(lugs), 0}) *
                    place({r + 0.02f, 0, 0}, {12, 0, 0}));
    kit.add(lathe({{rim + 0.01f, -h + 0.12f}, {rim + 0.01f, h - 0.12f}}, 16, false), rimColour);
    kit.add(lathe({{rim * 0.4f, -h + 0.04f}, {rim * 0.4f, h - 0.04f}}, 10, false), p.metal);
    // Holes round the hub: what shows the wheel turning.
    for (int i = 0; i < 5; ++i)
        for (float side : {-1.f, 1.f}) {
            // The turn is negated because a positive turn about Y carries +X towards -Z.
            const float a = 2 * kPi * float(i) / 5 + 0.6f;
            kit.add(plainBox({0.1f, 0.03f, 0.07f}), p.rubber,
                    place({std::cos(a) * rim * 0.7f, side * (h - 0.11f), std::sin(a) * rim * 0.7f},
                          {0, -glm::degrees(a), 0}));
        }
    return kit.finish();
}

// Undoes the object's pose: with origin y 2 and scale 2.6, height 4.6 becomes 1. No scale
// component may be zero.
void intoFrame(MeshData& m, Vec3 origin, Vec3 degrees, Vec3 scale) {
    const Mat4 back = glm::inverse(place(origin, degrees, scale));
    // Normals go through the inverse transpose of `back`: the frame's scale times its turn back.
    const glm::mat3 normals = glm::transpose(glm::mat3(place(Vec3(0), degrees, scale)));
    for (MeshVertex& v : m.vertices) {
        v.position = Vec3(back * Vec4(v.position, 1));
        v.normal = glm::normalize(normals * v.normal);
    }
}

void paint(MeshData& m, Vec3 colour) {
    for (MeshVertex& v : m.vertices) v.color = colour;
}

}  // namespace fw
