/*
 * Models the motorbike and its rider as nine named meshes put together from rods, boxes and lathed
 * shapes. bikeMeshes builds them afresh on each call and returns them as pairs of name and mesh.
 * The body, bars and torso are laid out on the bike's axes, while the head and limbs start from
 * their own joint at the origin. Contact points and limb lengths come from the bike header, so a
 * change there reshapes these meshes too.
 */
#include "platform/render/bike_meshes.h"

#include <cmath>

#include "platform/render/machine_parts.h"

// On the bike object's axes (+Z forward, the ground at y = 0), wheels 0.8 m across at z = +-0.75.
// The grips, the pegs and the steering axis are named once, in the header, so the rider's hands
// and feet meet the bike where it has them.

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

const Palette kPaint{{0.85f, 0.15f, 0.12f},
                     {0.82f, 0.82f, 0.85f},
                     {0.55f, 0.75f, 0.85f},
                     {0.1f, 0.1f, 0.1f},
                     {0.32f, 0.33f, 0.36f}};
using bike::kGrip;
using bike::kPeg;
const Vec3 kSkin{0.93f, 0.74f, 0.6f}, kShirt{0.2f, 0.5f, 0.82f}, kTrousers{0.22f, 0.25f, 0.38f};
const Vec3 kHelmet{0.97f, 0.78f, 0.12f}, kShoes{0.16f, 0.11f, 0.08f};

// What turns with the steering: fork legs to the front axle, bars, grips, lamp, front guard.
MeshData bars() {
    // The mesh stays on the bike's axes, so whoever steers it has to pivot it about the steering
    // axis, as bike::steered does for a point. The fork legs end at y = 0.4, z = 0.75, level with
    // kSteerBottom.
    MeshKit kit;
    for (float s : {-1.f, 1.f}) {
        kit.add(rod({s * 0.085f, 1.05f, 0.5f}, {s * 0.085f, 0.4f, 0.75f}, 0.025f, 8), kPaint.trim);
        kit.add(rod({s * 0.05f, 1.15f, 0.47f}, {s * kGrip.x, kGrip.y, kGrip.z}, 0.018f, 6),
                kPaint.trim);
        // The rubber runs from x = 0.27 to 0.37, so kGrip.x = 0.33 lies within it.
        kit.add(rod({s * (kGrip.x - 0.06f), kGrip.y, kGrip.z},
                    {s * (kGrip.x + 0.04f), kGrip.y, kGrip.z}, 0.025f, 8),
                kPaint.rubber);
    }
    kit.add(rod({0, 1.05f, 0.5f}, {0, 1.16f, 0.47f}, 0.03f, 8), kPaint.metal);
    kit.add(lathe({{0.08f, -0.04f}, {0.08f, 0.04f}}, 12, false), {1.f, 0.95f, 0.75f},
            place({0, 0.98f, 0.6f}, {90, 0, 0}));
    kit.add(roundedBox({0.14f, 0.04f, 0.45f}, 0.015f, 1), kPaint.body, place({0, 0.86f, 0.78f}));
    return kit.finish();
}

void addBody(MeshKit& kit) {
    for (float s : {-1.f, 1.f})
        kit.add(bevelBox({0.12f, 0.03f, 0.05f}, 0.01f), kPaint.rubber,
                place({s * kPeg.x, kPeg.y, kPeg.z}));
    kit.add(roundedBox({0.32f, 0.22f, 0.45f}, 0.09f, 2), kPaint.body,
            place({0, 1.0f, 0.2f}, {-8, 0, 0}));
    kit.add(roundedBox({0.26f, 0.1f, 0.6f}, 0.04f, 1), kPaint.rubber, place({0, 0.95f, -0.32f}));
    kit.add(roundedBox({0.22f, 0.15f, 0.35f}, 0.05f, 1), kPaint.body, place({0, 0.88f, -0.62f}));
    kit.add(bevelBox({0.1f, 0.05f, 0.04f}, 0.01f), {0.9f, 0.1f, 0.08f}, place({0, 0.88f, -0.81f}));
    kit.add(bevelBox({0.26f, 0.3f, 0.38f}, 0.04f), kPaint.metal, place({0, 0.56f, 0.02f}));
    // Centres at 0.76, 0.81 and 0.86 with fins 0.025 thick leave gaps as wide as the fins.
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
    // The exhaust has no mirrored twin: it runs along the right side only.
    kit.add(rod({0.15f, 0.42f, 0.1f}, {0.17f, 0.52f, -0.72f}, 0.04f, 10), kPaint.trim);
}

// Profile points are a radius, then a position along the axle, which is Y. The radius of 0.5 and
// the width from -0.5 to 0.5 give the unit size that the drawing object scales.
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
        // Spokes leave alternate sides of the hub and meet the rim in its middle plane, 0.3 rad
        // further round, so they slant. Their ends at 0.07 and 0.375 are sunk into the hub (0.08)
        // and the rim (0.37 to 0.4).
        const float side = i % 2 ? 0.2f : -0.2f;
        kit.add(rod({0.07f * std::cos(a), side, 0.07f * std::sin(a)},
                    {0.375f * std::cos(a + 0.3f), 0, 0.375f * std::sin(a + 0.3f)}, 0.025f, 4),
                kPaint.trim);
    }
    return kit.finish();
}

// The rider's parts, each built where it sits on the bike and moved into its joint's frame.
MeshData torso() {
    MeshKit kit;
    kit.add(roundedBox({0.34f, 0.18f, 0.3f}, 0.07f, 1), kTrousers, place({0, 1.08f, -0.32f}));
    // Leaning 22 degrees forward brings the middle of the chest's top to about y = 1.64, z =
    // -0.12, just over bike::kNeck, where the head is joined on.
    kit.add(roundedBox({0.38f, 0.52f, 0.24f}, 0.09f, 1), kShirt,
            place({0, 1.4f, -0.22f}, {22, 0, 0}));
    return kit.finish();
}

MeshData head() {
    MeshKit kit;
    kit.add(rod({0, 0, 0}, {0, 0.12f, 0.04f}, 0.05f, 8), kSkin);
    kit.add(roundedBox({0.2f, 0.22f, 0.22f}, 0.08f, 1), kSkin, place({0, 0.2f, 0.07f}));
    kit.add(roundedBox({0.26f, 0.17f, 0.28f}, 0.1f, 1), kHelmet, place({0, 0.3f, 0.05f}));
    kit.add(bevelBox({0.22f, 0.06f, 0.04f}, 0.01f), {0.15f, 0.15f, 0.18f},
            place({0, 0.22f, 0.19f}));
    return kit.finish();
}

// A limb from its joint down -Y, `length` long, with `end` (a hand or a shoe) where it ends.
MeshData limb(float length, float radius, Vec3 colour, Vec3 end, Vec3 endSize, Vec3 endColour) {
    MeshKit kit;
    kit.add(rod({0, 0, 0}, {0, -length, 0}, radius, 8), colour);
    // `end` is measured from the limb's tip: the shin's shoe is centred at y = -0.52 + 0.03 =
    // -0.49, and 0.05 ahead.
    kit.add(roundedBox(endSize, 0.03f, 1), endColour, place(Vec3(0, -length, 0) + end));
    return kit.finish();
}

MeshData upperArm() {
    MeshKit kit;
    // Shoulder to grip is about 0.69 m with the bars straight, and upper arm plus forearm make
    // 0.76, so the elbow stays bent. Shorter lengths could leave the hand off the grip.
    kit.add(rod({0, 0, 0}, {0, -bike::kUpperArm, 0}, 0.055f, 8), kShirt);
    return kit.finish();
}

MeshData thigh() {
    MeshKit kit;
    // Hip to peg is about 0.70 m against 0.96 of thigh and shin, which leaves the knee well bent.
    kit.add(rod({0, 0, 0}, {0, -bike::kThigh, 0}, 0.075f, 8), kTrousers);
    return kit.finish();
}

}  // namespace

std::vector<std::pair<std::string, MeshData>> bikeMeshes() {
    MeshKit kit;
    addBody(kit);
    MeshData body = kit.finish();
    // Only the body leaves the bike's axes here; the centre and size given must match the object
    // that draws it, or the body no longer lines up with the bars and wheels.
    intoFrame(body, {0, 0.8f, 0}, Vec3(0), {0.3f, 0.4f, 1.4f});
    std::vector<std::pair<std::string, MeshData>> out;
    out.emplace_back("bike", std::move(body));
    out.emplace_back("bike_bars", bars());
    out.emplace_back("bike_wheel", wheel());
    out.emplace_back("rider_torso", torso());
    out.emplace_back("rider_head", head());
    out.emplace_back("rider_upper_arm", upperArm());
    // The hand's palm round the grip, the shoe's instep on the peg, toes forward.
    out.emplace_back("rider_forearm",
                     limb(bike::kForearm, 0.045f, kSkin, {0, 0, 0}, {0.08f, 0.1f, 0.08f}, kSkin));
    out.emplace_back("rider_thigh", thigh());
    out.emplace_back("rider_shin", limb(bike::kShin, 0.06f, kTrousers, {0, 0.03f, 0.05f},
                                        {0.1f, 0.08f, 0.22f}, kShoes));
    return out;
}

}  // namespace fw
