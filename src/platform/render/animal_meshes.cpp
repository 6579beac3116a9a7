/*
 * Builds the sheep's three parts from ellipsoids, boxes and lathed shapes, adding each piece with
 * its colour and place to a MeshKit and fitting the finished mesh to a fixed box. makeAnimalMesh
 * builds them together on its first call, then hands out copies from a map, under a lock so that
 * threads can share it. The head and the leg keep their joint at the origin, so they can be turned
 * about it.
 */
#include "platform/render/animal_meshes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "platform/render/mesh_kit.h"

namespace fw {

namespace {

const Vec3 kWool(0.95f, 0.94f, 0.88f), kFace(0.16f, 0.13f, 0.11f);

// `r` is a radius, but ellipsoid takes full extents, hence the doubling.
MeshData ball(float r) {
    return ellipsoid(Vec3(2 * r), 9, 5);
}

// Lumps spread evenly over an ellipsoid by the golden angle, so the fleece reads as wool.
MeshData body() {
    MeshKit kit;
    const Vec3 radii(0.34f, 0.26f, 0.52f);
    kit.add(ellipsoid(radii * 2.f, 18, 10), kWool);
    constexpr int kLumps = 24;
    for (int i = 0; i < kLumps; ++i) {
        // The half step keeps lumps off the poles: the first of the 24 sits at y = 0.958 with r =
        // 0.286, the last at y = -0.958.
        const float y = 1 - 2 * (float(i) + 0.5f) / kLumps, r = std::sqrt(1 - y * y);
        const float a = 2.39996f * float(i);
        const Vec3 on = Vec3(std::cos(a) * r, y, std::sin(a) * r) * radii;
        const float size = 0.12f + 0.03f * float(i % 3);
        const float shade = 0.94f + 0.03f * float(i % 2);
        kit.add(ball(size), kWool * shade, place(on));
    }
    kit.add(ball(0.09f), kWool, place({0, 0.08f, -0.6f}));
    MeshData m = kit.finish();
    // Every lump lies in the others' shade; only a little of it, or the fleece looks spotted.
    for (MeshVertex& v : m.vertices) v.color = glm::mix(kWool, v.color, 0.35f);
    fitToBox(m, Vec3(0), {0.95f, 0.75f, 1.35f});
    return m;
}

MeshData head() {
    MeshKit kit;
    kit.add(ellipsoid({0.2f, 0.22f, 0.36f}), kFace, place({0, -0.02f, 0.19f}));
    kit.add(ellipsoid({0.24f, 0.16f, 0.2f}), kWool, place({0, 0.08f, 0.1f}));
    for (float x : {-1.f, 1.f}) {
        // The tilt changes sign with the side, so both ears droop at their outer ends.
        kit.add(roundedBox({0.14f, 0.04f, 0.07f}, 0.018f, 1), kFace,
                place({x * 0.12f, 0.04f, 0.08f}, {0, 0, x * -25}));
        kit.add(bevelBox({0.03f, 0.03f, 0.02f}, 0.008f), {0.9f, 0.88f, 0.8f},
                place({x * 0.07f, 0.03f, 0.22f}));
    }
    MeshData m = kit.finish();
    fitToBox(m, {0, 0, 0.17f}, {0.36f, 0.3f, 0.4f});
    return m;
}

MeshData leg() {
    MeshKit kit;
    kit.add(lathe({{0.04f, -0.4f}, {0.045f, 0}}, 10, false), kFace);
    // The hoof's top, at -0.39, overlaps the leg's end at -0.4, so no gap shows.
    kit.add(lathe({{0.05f, -0.45f}, {0.045f, -0.39f}}, 10, false), {0.08f, 0.07f, 0.06f});
    kit.add(ball(0.065f), kWool, place({0, 0.0f, 0}));
    MeshData m = kit.finish();
    fitToBox(m, {0, -0.2f, 0}, {0.14f, 0.52f, 0.14f});
    return m;
}

}  // namespace

MeshData makeAnimalMesh(Mesh mesh) {
    static std::mutex lock;
    static std::map<Mesh, MeshData> made;
    const std::lock_guard hold(lock);
    if (made.empty()) {
        made[Mesh::SheepBody] = body();
        made[Mesh::SheepHead] = head();
        made[Mesh::SheepLeg] = leg();
    }
    const auto found = made.find(mesh);
    return found == made.end() ? MeshData{} : found->second;
}

}  // namespace fw
