#include "platform/render/harvester_meshes.h"

#include <cmath>

#include "platform/render/machine_parts.h"

// A combine on the harvester object's axes (+Z forward, the ground at y = 0): a narrow hull between
// big front wheels and small steered rear ones, the cab up front over the header, the tank behind
// it and the pipe folded back along its left. The physics' box (3.4 x 3.2 x 6.5 m) holds it all.

namespace fw {

namespace {

const Palette kPaint{{0.2f, 0.52f, 0.22f},
                     {0.96f, 0.8f, 0.12f},
                     {0.55f, 0.75f, 0.85f},
                     {0.12f, 0.12f, 0.12f},
                     {0.42f, 0.43f, 0.46f}};
const Vec3 kLamp{1.f, 0.95f, 0.75f};
const Vec3 kRoofWhite{0.93f, 0.92f, 0.88f};

const Mat4 kAlongZ = place(Vec3(0), {0, -90, 0});  // an outline's x runs forward

// The hull's side view, extruded across.
MeshData hull() {
    return extrude({{-3.2f, 1.0f},
                    {1.9f, 1.0f},
                    {2.1f, 1.3f},
                    {2.1f, 2.6f},
                    {1.8f, 3.1f},
                    {-2.7f, 3.1f},
                    {-3.3f, 2.5f}},
                   2.2f);
}

// The roof stands high enough over the seat (4.6 m up, 1.1 m forward, looking 24 degrees down)
// to stay out of the driver's view, as the glass does from inside; the posts and the floor's
// front edge frame the view.
void addCab(MeshKit& kit) {
    for (float x : {-0.88f, 0.88f})
        for (float z : {0.62f, 2.18f})
            kit.add(plainBox({0.09f, 1.56f, 0.09f}), kPaint.rubber, place({x, 3.96f, z}));
    kit.add(bevelBox({2.1f, 0.1f, 1.9f}, 0.03f), kPaint.rubber, place({0, 3.15f, 1.35f}));
    kit.add(roundedBox({2.0f, 0.18f, 1.8f}, 0.08f), kRoofWhite, place({0, 4.83f, 1.35f}));
    for (float x : {-0.6f, 0.6f})
        kit.add(plainBox({0.22f, 0.1f, 0.06f}), kLamp, place({x, 4.83f, 2.27f}));
    kit.add(lathe({{0.1f, 0}, {0.08f, 0.15f}}, 10, false), {1.f, 0.55f, 0.1f},
            place({0.7f, 4.92f, 0.7f}));
    kit.add(roundedBox({1.74f, 1.5f, 1.52f}, 0.05f, 1), Vec3(1), place({0, 3.96f, 1.4f}), 1);
}

// Ladder up the left side to the cab, behind the front wheel, with its handrail.
void addLadder(MeshKit& kit) {
    for (float z : {-0.2f, 0.2f})
        kit.add(rod({-1.2f, 0.35f, z}, {-1.2f, 3.15f, z}, 0.03f, 6), kPaint.metal);
    for (int i = 0; i < 6; ++i)
        kit.add(plainBox({0.06f, 0.04f, 0.4f}), kPaint.metal,
                place({-1.2f, 0.5f + 0.5f * float(i), 0}));
    kit.add(rod({-1.2f, 3.15f, 0.2f}, {-1.0f, 4.0f, 0.6f}, 0.025f, 6), kPaint.trim);
}

void addHull(MeshKit& kit) {
    kit.add(hull(), kPaint.body, kAlongZ);
    for (float s : {-1.f, 1.f}) {
        kit.add(plainBox({0.03f, 0.16f, 4.8f}), kPaint.trim, place({s * 1.1f, 2.75f, -0.6f}));
        // Engine grille behind the tank, and a rear lamp.
        for (int i = 0; i < 4; ++i)
            kit.add(plainBox({0.04f, 0.06f, 0.9f}), kPaint.rubber,
                    place({s * 1.11f, 2.0f + 0.12f * float(i), -2.5f}));
        kit.add(plainBox({0.18f, 0.12f, 0.05f}), {0.85f, 0.1f, 0.08f},
                place({s * 0.8f, 2.1f, -3.28f}));
    }
    kit.add(bevelBox({1.6f, 0.5f, 0.5f}, 0.05f), kPaint.metal, place({0, 1.15f, -3.35f}));
    kit.add(rod({-1.35f, 0.9f, 1.2f}, {1.35f, 0.9f, 1.2f}, 0.13f), kPaint.metal);
    kit.add(plainBox({0.9f, 0.35f, 0.5f}), kPaint.metal, place({0, 0.95f, 1.2f}));
    kit.add(rod({-1.2f, 0.55f, -2.3f}, {1.2f, 0.55f, -2.3f}, 0.08f), kPaint.metal);
    kit.add(plainBox({0.5f, 0.5f, 0.4f}), kPaint.metal, place({0, 0.8f, -2.3f}));
    kit.add(lathe({{0.09f, 0}, {0.09f, 0.7f}}, 10, false), kPaint.metal,
            place({0.7f, 3.1f, -2.6f}));
}

// The grain tank on the hull behind the cab: a hopper wider at the top, with a rim.
void addTank(MeshKit& kit) {
    kit.add(extrude({{-1.0f, 3.1f}, {1.0f, 3.1f}, {1.2f, 3.85f}, {-1.2f, 3.85f}}, 2.0f),
            kPaint.body, place({0, 0, -1.8f}), 2);
    kit.add(bevelBox({2.5f, 0.15f, 2.1f}, 0.04f), kPaint.trim, place({0, 3.92f, -1.8f}), 2);
}

MeshData header() {
    MeshKit kit;
    kit.add(extrude({{-0.55f, -0.25f},
                     {0.85f, -0.25f},
                     {0.85f, -0.17f},
                     {-0.35f, -0.12f},
                     {-0.35f, 0.55f},
                     {-0.55f, 0.55f}},
                    5.3f),
            kPaint.body, kAlongZ);
    kit.add(plainBox({5.3f, 0.06f, 0.22f}), kPaint.trim, place({0, 0.58f, -0.45f}));
    for (float s : {-1.f, 1.f}) {
        kit.add(
            extrude(
                {{-0.55f, -0.25f}, {0.95f, -0.25f}, {0.6f, 0.3f}, {0.2f, 0.5f}, {-0.55f, 0.55f}},
                0.08f),
            kPaint.body, place({s * 2.69f, 0, 0}) * kAlongZ);
        kit.add(lathe({{0.13f, 0}, {0, 0.5f}}, 10, false), kPaint.trim,
                place({s * 2.69f, -0.12f, 0.9f}, {90, 0, 0}));
        // The reel's arm, out from the back wall to its shaft.
        kit.add(rod({s * 2.6f, 0.5f, -0.45f}, {s * 2.6f, 0.8f, 0.3f}, 0.05f, 8), kPaint.metal);
    }
    kit.add(plainBox({5.3f, 0.05f, 0.08f}), kPaint.metal, place({0, -0.21f, 0.88f}));
    for (int i = 0; i < 24; ++i)
        kit.add(plainBox({0.06f, 0.04f, 0.16f}), kPaint.metal,
                place({-2.53f + 0.22f * float(i), -0.21f, 0.98f}));
    kit.add(rod({-2.6f, 0.05f, -0.15f}, {2.6f, 0.05f, -0.15f}, 0.18f, 12), kPaint.metal);
    for (int i = 0; i < 5; ++i) {
        const float x = -2.0f + 1.0f * float(i);
        kit.add(rod({x - 0.02f, 0.05f, -0.15f}, {x + 0.02f, 0.05f, -0.15f}, 0.26f, 10),
                kPaint.metal);
    }
    // The feeder that carries the crop up into the hull.
    kit.add(bevelBox({1.2f, 0.8f, 1.4f}, 0.06f), kPaint.body,
            place({0, 0.35f, -1.15f}, {20, 0, 0}));
    MeshData m = kit.finish();
    intoFrame(m, {0, 0, 0.2f}, Vec3(0), {5.5f, 0.5f, 1.4f});
    return m;
}

// The reel turns about X; its shaft and spiders, then a pair of bats with tines.
MeshData reelShaft() {
    MeshKit kit;
    kit.add(rod({-2.6f, 0, 0}, {2.6f, 0, 0}, 0.07f), kPaint.metal);
    for (float x : {-2.5f, 0.f, 2.5f})
        for (int k = 0; k < 4; ++k) {
            const float a = 1.5707963f * float(k);
            kit.add(rod({x, 0, 0}, {x, 0.6f * std::cos(a), 0.6f * std::sin(a)}, 0.03f, 6),
                    kPaint.metal);
        }
    MeshData m = kit.finish();
    intoFrame(m, Vec3(0), {0, 0, 90}, {0.4f, 5.2f, 0.4f});
    return m;
}

MeshData reelBats() {
    MeshKit kit;
    for (float z : {-0.62f, 0.62f}) {
        kit.add(rod({-2.6f, 0, z}, {2.6f, 0, z}, 0.05f), kPaint.trim);
        for (int i = 0; i < 10; ++i)
            kit.add(plainBox({0.025f, 0.025f, 0.22f}), kPaint.metal,
                    place({-2.4f + 0.53f * float(i), 0, z + (z > 0 ? 0.12f : -0.12f)}));
    }
    MeshData m = kit.finish();
    intoFrame(m, Vec3(0), Vec3(0), {5.2f, 0.08f, 1.3f});
    return m;
}

// Out along -X of its pivot beside the tank, with a spout turned down at the end.
MeshData pipe() {
    MeshKit kit;
    kit.add(lathe({{0.26f, -0.7f}, {0.26f, 0.18f}}, 12, false), kPaint.metal);
    kit.add(rod({-0.1f, 0, 0}, {-3.35f, 0, 0}, 0.17f, 12), kPaint.body);
    for (float x : {-1.1f, -2.2f, -3.3f})
        kit.add(rod({x - 0.04f, 0, 0}, {x + 0.04f, 0, 0}, 0.2f, 12), kPaint.metal);
    kit.add(rod({-3.35f, 0, 0}, {-3.6f, -0.3f, 0}, 0.17f, 12), kPaint.body);
    kit.add(rod({-3.6f, -0.3f, 0}, {-3.63f, -0.48f, 0}, 0.2f, 12), kPaint.metal);
    kit.add(rod({0, -0.5f, 0}, {-1.5f, -0.05f, 0}, 0.05f, 6), kPaint.metal);
    MeshData m = kit.finish();
    intoFrame(m, {-1.8f, 0, 0}, {0, 0, 90}, {0.4f, 3.6f, 0.4f});
    return m;
}

}  // namespace

std::vector<std::pair<std::string, MeshData>> harvesterMeshes() {
    MeshKit kit;
    addHull(kit);
    addCab(kit);
    addLadder(kit);
    addTank(kit);
    std::vector<MeshData> parts = kit.finish(3);
    intoFrame(parts[0], {0, 2, -0.5f}, Vec3(0), {3, 2.6f, 5});
    intoFrame(parts[1], {0, 3.9f, 1.4f}, Vec3(0), {1.8f, 1.4f, 1.6f});
    intoFrame(parts[2], {0, 3.6f, -1.8f}, Vec3(0), {2.4f, 0.8f, 2});
    paint(parts[1], Vec3(1));  // glass takes its tint from its material
    std::vector<std::pair<std::string, MeshData>> out;
    out.emplace_back("harvester", std::move(parts[0]));
    out.emplace_back("harvester_glass", std::move(parts[1]));
    out.emplace_back("harvester_tank", std::move(parts[2]));
    out.emplace_back("harvester_cutter", header());
    out.emplace_back("harvester_reel", reelShaft());
    out.emplace_back("harvester_bats", reelBats());
    out.emplace_back("harvester_pipe", pipe());
    out.emplace_back("harvester_wheel", treadWheel(kPaint, kPaint.trim, 0.3f, 14));
    return out;
}

}  // namespace fw
