#include "platform/render/bike_meshes.h"

#include <cmath>

#include "platform/render/machine_parts.h"

// On the bike object's axes (+Z forward, the ground at y = 0), wheels 0.8 m across at z = +-0.75.
// The grips, the seat and the pegs are named once here, so the rider's hands, seat and feet meet
// the bike where it has them.

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

const Palette kPaint{{0.85f, 0.15f, 0.12f},
                     {0.82f, 0.82f, 0.85f},
                     {0.55f, 0.75f, 0.85f},
                     {0.1f, 0.1f, 0.1f},
                     {0.32f, 0.33f, 0.36f}};
const Vec3 kGrip{0.33f, 1.15f, 0.44f};  // the right grip; the left one mirrors it
const Vec3 kPeg{0.17f, 0.42f, -0.02f};
const Vec3 kSkin{0.93f, 0.74f, 0.6f}, kShirt{0.2f, 0.5f, 0.82f}, kTrousers{0.22f, 0.25f, 0.38f};
const Vec3 kHelmet{0.97f, 0.78f, 0.12f}, kShoes{0.16f, 0.11f, 0.08f};

void addFrontEnd(MeshKit& kit) {
    for (float s : {-1.f, 1.f}) {
        kit.add(rod({s * 0.085f, 1.05f, 0.5f}, {s * 0.085f, 0.4f, 0.75f}, 0.025f, 8), kPaint.trim);
        kit.add(rod({s * 0.05f, 1.15f, 0.47f}, {s * kGrip.x, kGrip.y, kGrip.z}, 0.018f, 6),
                kPaint.trim);
        kit.add(rod({s * (kGrip.x - 0.06f), kGrip.y, kGrip.z},
                    {s * (kGrip.x + 0.04f), kGrip.y, kGrip.z}, 0.025f, 8),
                kPaint.rubber);
        kit.add(bevelBox({0.12f, 0.03f, 0.05f}, 0.01f), kPaint.rubber,
                place({s * kPeg.x, kPeg.y, kPeg.z}));
    }
    kit.add(rod({0, 1.05f, 0.5f}, {0, 1.16f, 0.47f}, 0.03f, 8), kPaint.metal);
    kit.add(lathe({{0.08f, -0.04f}, {0.08f, 0.04f}}, 12, false), {1.f, 0.95f, 0.75f},
            place({0, 0.98f, 0.6f}, {90, 0, 0}));
    kit.add(roundedBox({0.14f, 0.04f, 0.45f}, 0.015f, 1), kPaint.body, place({0, 0.86f, 0.78f}));
}

void addBody(MeshKit& kit) {
    kit.add(roundedBox({0.32f, 0.22f, 0.45f}, 0.09f, 2), kPaint.body,
            place({0, 1.0f, 0.2f}, {-8, 0, 0}));
    kit.add(roundedBox({0.26f, 0.1f, 0.6f}, 0.04f, 1), kPaint.rubber, place({0, 0.95f, -0.32f}));
    kit.add(roundedBox({0.22f, 0.15f, 0.35f}, 0.05f, 1), kPaint.body, place({0, 0.88f, -0.62f}));
    kit.add(bevelBox({0.1f, 0.05f, 0.04f}, 0.01f), {0.9f, 0.1f, 0.08f}, place({0, 0.88f, -0.81f}));
    kit.add(bevelBox({0.26f, 0.3f, 0.38f}, 0.04f), kPaint.metal, place({0, 0.56f, 0.02f}));
    for (int i = 0; i < 3; ++i)
        kit.add(plainBox({0.3f, 0.025f, 0.2f}), kPaint.metal,
                place({0, 0.76f + 0.05f * float(i), 0.12f}));
    kit.add(rod({0, 0.98f, 0.45f}, {0, 0.45f, -0.1f}, 0.035f, 8), kPaint.rubber);
    kit.add(rod({0, 0.98f, 0.45f}, {0, 0.9f, -0.4f}, 0.035f, 8), kPaint.rubber);
    for (float s : {-1.f, 1.f}) {
        kit.add(rod({s * 0.09f, 0.46f, -0.05f}, {s * 0.09f, 0.4f, -0.75f}, 0.025f, 8),
                kPaint.metal);
        kit.add(rod({s * 0.1f, 0.42f, -0.6f}, {s * 0.1f, 0.88f, -0.45f}, 0.02f, 6), kPaint.trim);
    }
    kit.add(rod({0.15f, 0.42f, 0.1f}, {0.17f, 0.52f, -0.72f}, 0.04f, 10), kPaint.trim);
}

MeshData wheel() {
    MeshKit kit;
    kit.add(lathe({{0.39f, -0.4f},
                   {0.46f, -0.5f},
                   {0.5f, -0.2f},
                   {0.5f, 0.2f},
                   {0.46f, 0.5f},
                   {0.39f, 0.4f}},
                  24, true),
            kPaint.rubber);
    kit.add(lathe({{0.37f, -0.25f}, {0.4f, -0.25f}, {0.4f, 0.25f}, {0.37f, 0.25f}}, 24, true),
            kPaint.trim);
    kit.add(lathe({{0.08f, -0.5f}, {0.08f, 0.5f}}, 10, false), kPaint.metal);
    for (int i = 0; i < 10; ++i) {
        const float a = 2 * kPi * float(i) / 10;
        const float side = i % 2 ? 0.2f : -0.2f;
        kit.add(rod({0.07f * std::cos(a), side, 0.07f * std::sin(a)},
                    {0.375f * std::cos(a + 0.3f), 0, 0.375f * std::sin(a + 0.3f)}, 0.025f, 4),
                kPaint.trim);
    }
    return kit.finish();
}

// The rider's limbs, grip to shoulder and hip to peg, as round bars through their joints.
MeshData rider() {
    MeshKit kit;
    kit.add(roundedBox({0.34f, 0.18f, 0.3f}, 0.07f, 1), kTrousers, place({0, 1.08f, -0.32f}));
    kit.add(roundedBox({0.38f, 0.52f, 0.24f}, 0.09f, 1), kShirt,
            place({0, 1.4f, -0.22f}, {22, 0, 0}));
    kit.add(rod({0, 1.6f, -0.12f}, {0, 1.72f, -0.08f}, 0.05f, 8), kSkin);
    kit.add(roundedBox({0.2f, 0.22f, 0.22f}, 0.08f, 1), kSkin, place({0, 1.8f, -0.05f}));
    kit.add(roundedBox({0.26f, 0.17f, 0.28f}, 0.1f, 1), kHelmet, place({0, 1.9f, -0.07f}));
    kit.add(bevelBox({0.22f, 0.06f, 0.04f}, 0.01f), {0.15f, 0.15f, 0.18f},
            place({0, 1.82f, 0.07f}));
    for (float s : {-1.f, 1.f}) {
        const Vec3 shoulder(s * 0.2f, 1.56f, -0.1f), elbow(s * 0.27f, 1.33f, 0.14f);
        const Vec3 hand(s * kGrip.x, kGrip.y, kGrip.z - 0.01f);
        kit.add(rod(shoulder, elbow, 0.055f, 8), kShirt);
        kit.add(rod(elbow, hand, 0.045f, 8), kSkin);
        kit.add(roundedBox({0.08f, 0.08f, 0.1f}, 0.03f, 1), kSkin, place(hand + Vec3(0, 0.02f, 0)));
        const Vec3 hip(s * 0.11f, 1.06f, -0.3f), knee(s * 0.18f, 0.98f, 0.1f);
        const Vec3 ankle(s * kPeg.x, kPeg.y + 0.06f, kPeg.z - 0.04f);
        kit.add(rod(hip, knee, 0.075f, 8), kTrousers);
        kit.add(rod(knee, ankle, 0.06f, 8), kTrousers);
        kit.add(roundedBox({0.1f, 0.08f, 0.22f}, 0.03f, 1), kShoes,
                place(ankle + Vec3(0, 0, 0.06f)));
    }
    return kit.finish();
}

}  // namespace

std::vector<std::pair<std::string, MeshData>> bikeMeshes() {
    MeshKit kit;
    addFrontEnd(kit);
    addBody(kit);
    MeshData body = kit.finish();
    intoFrame(body, {0, 0.8f, 0}, Vec3(0), {0.3f, 0.4f, 1.4f});
    MeshData seated = rider();
    intoFrame(seated, {0, 1.5f, -0.2f}, Vec3(0), {0.5f, 0.9f, 0.4f});
    std::vector<std::pair<std::string, MeshData>> out;
    out.emplace_back("bike", std::move(body));
    out.emplace_back("bike_wheel", wheel());
    out.emplace_back("bike_rider", std::move(seated));
    return out;
}

}  // namespace fw
