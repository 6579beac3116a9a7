#include "platform/render/building_meshes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/mesh_kit.h"

// Built in metres about the object's centre, then fitted to its box. Doors, windows and trims
// stand a few centimetres proud of the walls so they read from the chase camera.

namespace fw {

namespace {

const Vec3 kWhite(0.94f, 0.92f, 0.86f), kGlass(0.32f, 0.45f, 0.55f), kSlate(0.3f, 0.32f, 0.36f),
    kConcrete(0.62f, 0.6f, 0.56f), kDoorWood(0.45f, 0.3f, 0.18f);

MeshData box(Vec3 size) {
    MeshData m = makeMesh(Mesh::Box);
    for (MeshVertex& v : m.vertices) v.position *= size;
    return m;
}

// A window on the face whose outward normal is `out` (x or z), framed and silled.
void window(MeshKit& kit, Vec3 at, Vec3 out, Vec2 size) {
    const bool alongX = std::abs(out.z) > 0.5f;  // the face runs along x
    auto flat = [&](float w, float h, float d) { return alongX ? Vec3(w, h, d) : Vec3(d, h, w); };
    kit.add(bevelBox(flat(size.x + 0.2f, size.y + 0.2f, 0.1f), 0.03f), kWhite, place(at));
    kit.add(box(flat(size.x, size.y, 0.12f)), kGlass, place(at + out * 0.02f));
    kit.add(box(flat(0.08f, size.y, 0.14f)), kWhite, place(at + out * 0.02f));
    kit.add(box(flat(size.x + 0.3f, 0.1f, 0.25f)), kWhite,
            place(at + out * 0.08f - Vec3(0, size.y / 2 + 0.08f, 0)));
}

// A gable roof, ridge along Z: two slabs over `span` x `length` falling by `height`, and the
// gable ends filled in the walls' colour over `wallSpan` x `wallLength`.
void gableRoof(MeshKit& kit, Vec3 size, Vec2 walls, Vec3 wallColour, Vec3 roofColour) {
    const float hx = size.x / 2, hy = size.y / 2, t = 0.3f;
    kit.add(extrude({{-hx, -hy + t}, {-hx, -hy}, {0, hy - t}, {hx, -hy}, {hx, -hy + t}, {0, hy}},
                    size.z),
            roofColour);
    const float wx = walls.x / 2;
    kit.add(extrude({{-wx, -hy}, {wx, -hy}, {0, hy - t - 0.02f}}, walls.y), wallColour);
    kit.add(bevelBox({0.5f, 0.2f, size.z + 0.1f}, 0.05f), roofColour * 0.8f,
            place({0, hy - 0.1f, 0}));
    for (float z : {-1.f, 1.f})
        kit.add(bevelBox({0.8f, 0.8f, 0.1f}, 0.05f), kWhite,
                place({0, 0.1f * hy, z * (walls.y / 2 + 0.02f)}));
}

// Built with the door on -Z, then turned to face +Z, the road's side of the farm.
void turnToTheRoad(MeshData& m) {
    for (MeshVertex& v : m.vertices) {
        v.position = {-v.position.x, v.position.y, -v.position.z};
        v.normal = {-v.normal.x, v.normal.y, -v.normal.z};
    }
}

// A barn, or with `store` the farm store: steel-blue walls and a roller door in place of the
// braced double door.
MeshData barnWalls(bool store) {
    MeshKit kit;
    const Vec3 wall = store ? Vec3(0.45f, 0.56f, 0.66f) : Vec3(0.68f, 0.16f, 0.12f);
    kit.add(box({16, 7.4f, 12}), wall, place({0, 0.3f, 0}));
    kit.add(bevelBox({16.1f, 0.6f, 12.1f}, 0.05f), kConcrete, place({0, -3.7f, 0}));
    for (float x : {-1.f, 1.f})
        for (float z : {-1.f, 1.f})
            kit.add(box({0.35f, 7.4f, 0.35f}), kWhite, place({x * 7.9f, 0.3f, z * 5.9f}));
    // The big door on -Z: two leaves with white frames and braces, or a roller door's slats.
    const float face = -6.f;
    kit.add(box({6.4f, 5.3f, 0.16f}), kWhite, place({0, -1.35f, face}));
    if (store)
        for (int i = 0; i < 8; ++i)
            kit.add(bevelBox({5.8f, 0.56f, 0.2f}, 0.05f), kConcrete * 1.1f,
                    place({0, -3.7f + 0.3f + 0.6f * float(i), face}));
    for (float x : {-1.5f, 1.5f}) {
        if (store) break;
        kit.add(box({2.8f, 4.8f, 0.2f}), wall * 0.8f, place({x, -1.5f, face}));
        kit.add(box({0.2f, 5.4f, 0.24f}), kWhite, place({x, -1.5f, face}, {0, 0, 30}));
        kit.add(box({0.2f, 5.4f, 0.24f}), kWhite, place({x, -1.5f, face}, {0, 0, -30}));
    }
    kit.add(box({2.2f, 1.8f, 0.2f}), store ? Vec3(0.85f, 0.2f, 0.15f) : wall * 0.8f,
            place({0, 2.4f, face}));
    kit.add(bevelBox({2.5f, 2.1f, 0.12f}, 0.03f), kWhite, place({0, 2.4f, face}));
    for (float x : {-1.f, 1.f})
        for (float z : {-3.5f, 0.f, 3.5f}) window(kit, {x * 8.f, 0.8f, z}, {x, 0, 0}, {1.4f, 1.2f});
    for (float x : {-4.f, 4.f}) window(kit, {x, 0.8f, 6.f}, {0, 0, 1}, {1.4f, 1.2f});
    MeshData m = kit.finish();
    turnToTheRoad(m);
    fitToBox(m, Vec3(0), {16, 8, 12});
    return m;
}

MeshData barnRoof() {
    MeshKit kit;
    gableRoof(kit, {18, 3, 14}, {16, 12}, {0.68f, 0.16f, 0.12f}, kSlate);
    MeshData m = kit.finish();
    fitToBox(m, Vec3(0), {18, 3, 14});
    return m;
}

MeshData houseWalls() {
    MeshKit kit;
    const Vec3 wall(0.92f, 0.88f, 0.78f);
    kit.add(box({14, 5.6f, 10}), wall, place({0, 0.2f, 0}));
    kit.add(bevelBox({14.1f, 0.4f, 10.1f}, 0.05f), kConcrete, place({0, -2.8f, 0}));
    kit.add(bevelBox({14.1f, 0.35f, 10.1f}, 0.05f), kWhite, place({0, 2.85f, 0}));
    // Around the door (the door itself is an object of its own), shop windows either side.
    kit.add(bevelBox({2.6f, 3.4f, 0.12f}, 0.04f), kWhite, place({0, -1.3f, -5.f}));
    kit.add(bevelBox({3.2f, 0.5f, 0.8f}, 0.05f), {0.8f, 0.22f, 0.16f}, place({0, 0.65f, -5.3f}));
    for (float x : {-4.5f, 4.5f}) window(kit, {x, -0.6f, -5.f}, {0, 0, -1}, {3.4f, 2.2f});
    for (float x : {-1.f, 1.f})
        for (float z : {-2.5f, 2.5f}) window(kit, {x * 7.f, 0.f, z}, {x, 0, 0}, {1.4f, 1.4f});
    for (float x : {-4.f, 0.f, 4.f}) window(kit, {x, 0.2f, 5.f}, {0, 0, 1}, {1.4f, 1.4f});
    MeshData m = kit.finish();
    turnToTheRoad(m);
    fitToBox(m, Vec3(0), {14, 6, 10});
    return m;
}

MeshData houseRoof() {
    const Mat4 turn = place(Vec3(0), {0, 90, 0});
    MeshKit part;
    gableRoof(part, {12, 3, 16}, {10, 14}, {0.92f, 0.88f, 0.78f}, {0.62f, 0.24f, 0.16f});
    MeshData m = part.finish();
    for (MeshVertex& v : m.vertices) {
        v.position = Vec3(turn * Vec4(v.position, 1));
        v.normal = glm::normalize(Vec3(turn * Vec4(v.normal, 0)));
    }
    fitToBox(m, Vec3(0), {16, 3, 12});
    return m;
}

MeshData pumphouse() {
    MeshKit kit;
    const Vec3 brick(0.7f, 0.36f, 0.26f);
    kit.add(box({3, 2.1f, 3}), brick, place({0, -0.15f, 0}));
    kit.add(bevelBox({3.08f, 0.3f, 3.08f}, 0.04f), kConcrete, place({0, -1.05f, 0}));
    kit.add(bevelBox({3.6f, 0.16f, 3.6f}, 0.04f), kSlate, place({0, 1.05f, 0}, {0, 0, 4}));
    kit.add(box({0.12f, 1.6f, 0.9f}), kDoorWood, place({-1.5f, -0.35f, 0.5f}));
    kit.add(bevelBox({0.08f, 1.8f, 1.1f}, 0.02f), kWhite, place({-1.5f, -0.3f, 0.5f}));
    window(kit, {0.6f, 0.1f, -1.5f}, {0, 0, -1}, {0.8f, 0.6f});
    kit.add(lathe({{0.12f, -0.4f}, {0.12f, 0.4f}}, 12, false), {0.4f, 0.42f, 0.45f},
            place({-0.6f, -0.6f, -1.5f}, {90, 0, 0}));
    MeshData m = kit.finish();
    fitToBox(m, Vec3(0), {3, 2.4f, 3});
    return m;
}

MeshData fuelPump() {
    MeshKit kit;
    const Vec3 paint(0.92f, 0.78f, 0.12f), red(0.85f, 0.2f, 0.15f);
    kit.add(bevelBox({1.4f, 0.2f, 1.4f}, 0.04f), kConcrete, place({0, -1.15f, 0}));
    kit.add(roundedBox({1.0f, 1.8f, 0.7f}, 0.1f), paint, place({0, -0.15f, 0}));
    kit.add(roundedBox({1.1f, 0.4f, 0.8f}, 0.1f), red, place({0, 0.95f, 0}));
    kit.add(roundedBox({0.6f, 0.4f, 0.1f}, 0.04f), {0.95f, 0.95f, 0.9f}, place({0, 0.35f, 0.34f}));
    kit.add(box({0.46f, 0.24f, 0.06f}), {0.1f, 0.12f, 0.14f}, place({0, 0.37f, 0.38f}));
    kit.add(bevelBox({0.2f, 0.3f, 0.16f}, 0.03f), {0.25f, 0.25f, 0.27f}, place({0.52f, 0.f, 0}));
    kit.add(lathe({{0.035f, -0.6f}, {0.035f, 0.6f}}, 8, false), {0.1f, 0.1f, 0.1f},
            place({0.56f, -0.55f, 0.2f}, {20, 0, 0}));
    MeshData m = kit.finish();
    fitToBox(m, Vec3(0), {1.4f, 2.5f, 1.4f});
    return m;
}

}  // namespace

MeshData makeBuildingMesh(Mesh mesh) {
    static std::mutex lock;
    static std::map<Mesh, MeshData> made;
    const std::lock_guard hold(lock);
    if (made.empty()) {
        made[Mesh::BarnWalls] = barnWalls(false);
        made[Mesh::StoreWalls] = barnWalls(true);
        made[Mesh::BarnRoof] = barnRoof();
        made[Mesh::HouseWalls] = houseWalls();
        made[Mesh::HouseRoof] = houseRoof();
        made[Mesh::Pumphouse] = pumphouse();
        made[Mesh::FuelPump] = fuelPump();
    }
    const auto found = made.find(mesh);
    return found == made.end() ? MeshData{} : found->second;
}

}  // namespace fw
