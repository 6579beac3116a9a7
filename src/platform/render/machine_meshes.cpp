#include "platform/render/machine_meshes.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "platform/render/bike_meshes.h"
#include "platform/render/harvester_meshes.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/trolley_meshes.h"

// The wheels' places and sizes are the physics' own (rear 0.8 m at x 0.95, z -0.8; front 0.5 m
// at x 0.75, z 1.3): bodies are drawn around them, never the other way round.

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

/// What sets one tractor apart from the next: its palette and the sizes of its bonnet and cabin.
struct TractorLook {
    Palette paint;
    Vec3 rim;          // wheel centres
    float bonnetTop;   // height of the bonnet's top
    float noseDrop;    // how far the bonnet's top falls towards the grille
    float bonnetWide;  // bonnet's width
    float cabinWide;
    float roofAt;    // height of the roof's underside
    float exhaustX;  // side of the stack; beside the cabin when past the bonnet
    int grilleBars;
    bool squareLamps;
    bool weights;  // ballast on the nose
    bool beacon;   // a lamp on the roof
};

const std::array<TractorLook, 4> kLooks{{
    // A small utility tractor: short round bonnet, narrow cab, round lamps.
    {{{0.8f, 0.12f, 0.1f},
      {0.93f, 0.9f, 0.82f},
      {0.55f, 0.75f, 0.85f},
      {0.12f, 0.12f, 0.12f},
      {0.4f, 0.41f, 0.44f}},
     {0.93f, 0.9f, 0.82f},
     1.45f,
     0.1f,
     0.8f,
     1.3f,
     2.9f,
     0.25f,
     3,
     false,
     false,
     false},
    {{{0.12f, 0.36f, 0.8f},
      {0.9f, 0.9f, 0.92f},
      {0.55f, 0.75f, 0.85f},
      {0.12f, 0.12f, 0.12f},
      {0.4f, 0.41f, 0.44f}},
     {0.9f, 0.9f, 0.92f},
     1.6f,
     0.15f,
     0.9f,
     1.4f,
     2.92f,
     0.3f,
     4,
     true,
     false,
     false},
    {{{0.2f, 0.6f, 0.2f},
      {0.95f, 0.8f, 0.1f},
      {0.55f, 0.75f, 0.85f},
      {0.12f, 0.12f, 0.12f},
      {0.3f, 0.31f, 0.33f}},
     {0.95f, 0.8f, 0.1f},
     1.7f,
     0.2f,
     1.0f,
     1.5f,
     2.95f,
     0.6f,
     5,
     true,
     true,
     true},
    // A large modern tractor: long sloping bonnet, wide cab, ballast and a beacon.
    {{{0.95f, 0.75f, 0.1f},
      {0.18f, 0.18f, 0.2f},
      {0.55f, 0.75f, 0.85f},
      {0.12f, 0.12f, 0.12f},
      {0.3f, 0.31f, 0.33f}},
     {0.2f, 0.2f, 0.22f},
     1.8f,
     0.4f,
     1.05f,
     1.6f,
     3.0f,
     0.65f,
     6,
     true,
     true,
     true},
}};

constexpr float kCabBack = -1.45f, kCabFront = -0.05f, kDeck = 1.25f, kNose = 1.85f;

/// The tractor's drawn objects, each with its own mesh about its own origin.
enum Piece { kBody, kHood, kGlass, kRoof, kExhaust, kPieces };
struct PieceName {
    const char* suffix;
    Vec3 origin;  // where the object stands on the tractor
    Vec3 scale;   // and its scale, which what finds a part by its box (sight, cameras) reads
};
constexpr std::array<PieceName, kPieces> kPieceNames{{
    {"", {0, 1.1f, -0.4f}, {1.3f, 0.8f, 2.0f}},
    {"_hood", {0, 1.2f, 1.1f}, {0.95f, 0.75f, 1.5f}},
    {"_glass", {0, 2.25f, -0.7f}, {1.3f, 1.3f, 1.3f}},
    {"_roof", {0, 2.95f, -0.7f}, {1.45f, 0.12f, 1.5f}},
    {"_exhaust", {0.3f, 2.2f, 1.5f}, {0.12f, 1.0f, 0.12f}},
}};

MeshData box(Vec3 size) {
    MeshData m = makeMesh(Mesh::Box);
    for (MeshVertex& v : m.vertices) v.position *= size;
    return m;
}

// An arch over a wheel of radius r, seen from the side, extruded across the wheel.
MeshData guard(float r, float wide, float from, float to) {
    std::vector<Vec2> outline;
    constexpr int kSteps = 10;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = from + (to - from) * float(i) / kSteps;
        outline.push_back(Vec2(std::cos(a), std::sin(a)) * (r + 0.16f));
    }
    for (int i = kSteps; i >= 0; --i) {
        const float a = from + (to - from) * float(i) / kSteps;
        outline.push_back(Vec2(std::cos(a), std::sin(a)) * (r + 0.06f));
    }
    return extrude(outline, wide);
}

MeshData stack(float radius, float height) {
    const float w = 0.025f;
    return lathe({{radius - w, 0}, {radius, 0}, {radius, height}, {radius - w, height}}, 10, true);
}

// The bonnet's side view (z forward, y up), rounded at the nose, extruded across.
MeshData bonnet(const TractorLook& k) {
    const float low = 0.75f, top = k.bonnetTop, nose = top - k.noseDrop, back = kCabFront - 0.1f;
    std::vector<Vec2> o{{back, low}, {kNose, low}, {kNose, nose - 0.18f}};
    for (int i = 1; i <= 3; ++i) {
        const float a = 0.5f * kPi * float(i) / 4;
        o.push_back({kNose - 0.18f + 0.18f * std::cos(a), nose - 0.18f + 0.18f * std::sin(a)});
    }
    o.push_back({kNose - 0.18f, nose});
    o.push_back({back, top});
    return extrude(o, k.bonnetWide);
}

const Mat4 kAlongZ = place(Vec3(0), {0, -90, 0});  // an outline's x runs forward

void addBonnet(MeshKit& kit, const TractorLook& k) {
    const Palette& p = k.paint;
    kit.add(bonnet(k), p.body, kAlongZ, kHood);
    kit.add(bevelBox({k.bonnetWide - 0.2f, 0.35f, 2.0f}, 0.05f), p.metal, place({0, 0.6f, 0.8f}),
            kHood);
    const float nose = k.bonnetTop - k.noseDrop, gh = nose - 0.9f;
    kit.add(bevelBox({k.bonnetWide - 0.16f, gh, 0.08f}, 0.03f), p.rubber,
            place({0, 0.85f + gh / 2, kNose}), kHood);
    for (int i = 0; i < k.grilleBars; ++i) {
        const float y = 0.92f + gh * (float(i) + 0.5f) / float(k.grilleBars) - 0.05f;
        kit.add(box({k.bonnetWide - 0.28f, 0.035f, 0.06f}), p.metal, place({0, y, kNose + 0.03f}),
                kHood);
    }
    const Vec3 lamp(1.f, 0.95f, 0.75f);
    for (float side : {-1.f, 1.f}) {
        const Vec3 at(side * (k.bonnetWide / 2 - 0.12f), nose - 0.22f, kNose + 0.02f);
        if (k.squareLamps)
            kit.add(bevelBox({0.2f, 0.11f, 0.08f}, 0.02f), lamp, place(at), kHood);
        else
            kit.add(lathe({{0.09f, -0.04f}, {0.09f, 0.04f}}, 10, false), lamp,
                    place(at, {90, 0, 0}), kHood);
    }
    if (k.weights)
        for (int i = 0; i < 4; ++i)
            kit.add(bevelBox({0.22f, 0.42f, 0.22f}, 0.04f), p.rubber,
                    place({-0.36f + 0.24f * float(i), 0.68f, kNose + 0.16f}), kHood);
    kit.add(bevelBox({1.3f, 0.12f, 0.14f}, 0.03f), p.metal, place({0, 0.5f, 1.3f}), kHood);
}

void addCabin(MeshKit& kit, const TractorLook& k) {
    const Palette& p = k.paint;
    const float w = k.cabinWide, deep = kCabFront - kCabBack, mid = (kCabFront + kCabBack) / 2;
    kit.add(bevelBox({w + 0.1f, 0.2f, deep + 0.1f}, 0.04f), p.rubber, place({0, kDeck, mid}));
    const float postH = k.roofAt - kDeck;
    for (float x : {-1.f, 1.f})
        for (float z : {kCabBack, kCabFront})
            kit.add(bevelBox({0.09f, postH, 0.09f}, 0.02f), p.rubber,
                    place({x * (w / 2 - 0.02f), kDeck + postH / 2, z}));
    kit.add(roundedBox({w + 0.22f, 0.16f, deep + 0.3f}, 0.07f), p.trim,
            place({0, k.roofAt + 0.08f, mid + 0.03f}), kRoof);
    kit.add(bevelBox({0.45f, 0.12f, 0.45f}, 0.03f), p.rubber,
            place({0, kDeck + 0.35f, mid - 0.2f}));
    if (k.beacon)
        kit.add(lathe({{0.09f, 0}, {0.07f, 0.14f}}, 10, false), {1.f, 0.55f, 0.1f},
                place({-w / 2 + 0.25f, k.roofAt + 0.16f, mid}), kRoof);
    for (float x : {-1.f, 1.f})
        kit.add(bevelBox({0.18f, 0.1f, 0.06f}, 0.02f), {1.f, 0.95f, 0.75f},
                place({x * (w / 2 - 0.1f), k.roofAt + 0.08f, kCabFront + 0.19f}), kRoof);
}

void addRearEnd(MeshKit& kit, const TractorLook& k) {
    const Palette& p = k.paint;
    for (float side : {-1.f, 1.f}) {
        kit.add(guard(0.8f, 0.62f, 0.1f, kPi - 0.25f), p.body,
                place({side * 0.95f, 0.8f, -0.8f}, {0, 90, 0}));
        // Steps up to the cab, between the wheels.
        for (int i = 0; i < 2; ++i)
            kit.add(bevelBox({0.3f, 0.05f, 0.28f}, 0.015f), p.metal,
                    place({side * 0.8f, 0.45f + 0.38f * float(i), 0.28f}));
        kit.add(box({0.04f, 0.9f, 0.04f}), p.metal, place({side * 0.95f, 0.7f, 0.28f}));
    }
    kit.add(lathe({{0.12f, -0.85f}, {0.12f, 0.85f}}, 12, false), p.metal,
            place({0, 0.8f, -0.8f}, {0, 0, 90}));
    kit.add(bevelBox({1.0f, 0.7f, 1.4f}, 0.08f), p.metal, place({0, 0.95f, -0.75f}));
    // The hitch: a drawbar out of the back with a pin for the trolley's eye.
    kit.add(bevelBox({0.2f, 0.1f, 0.5f}, 0.02f), p.rubber, place({0, 0.55f, -1.7f}));
    kit.add(lathe({{0.04f, -0.12f}, {0.04f, 0.12f}}, 8, false), p.metal, place({0, 0.6f, -1.85f}));
    kit.add(bevelBox({0.6f, 0.18f, 0.1f}, 0.02f), p.trim, place({0, 0.95f, -1.5f}));
    const bool beside = k.exhaustX > k.bonnetWide / 2;
    const float z = beside ? kCabFront + 0.12f : 1.35f, base = beside ? 1.3f : k.bonnetTop - 0.05f;
    kit.add(stack(0.07f, k.roofAt + 0.35f - base), p.metal, place({k.exhaustX, base, z}), kExhaust);
}

std::vector<MeshData> tractor(const TractorLook& k) {
    MeshKit kit;
    addBonnet(kit, k);
    addCabin(kit, k);
    addRearEnd(kit, k);
    const float deep = kCabFront - kCabBack;
    kit.add(roundedBox({k.cabinWide - 0.06f, k.roofAt - kDeck - 0.08f, deep - 0.06f}, 0.04f, 1),
            Vec3(1), place({0, (k.roofAt + kDeck) / 2, (kCabFront + kCabBack) / 2}), kGlass);
    std::vector<MeshData> pieces = kit.finish(kPieces);
    for (size_t i = 0; i < pieces.size(); ++i)
        for (MeshVertex& v : pieces[i].vertices) {
            // Drawn through the object's scale: positions shrink by it, normals grow by it.
            v.position = (v.position - kPieceNames[i].origin) / kPieceNames[i].scale;
            v.normal = glm::normalize(v.normal * kPieceNames[i].scale);
        }
    // Glass takes its tint from its material and is not shaded by what it encloses.
    for (MeshVertex& v : pieces[kGlass].vertices) v.color = Vec3(1);
    return pieces;
}

// A wheel one unit across and one wide on Y: tyre with lugs, a rim, a hub with bolts and holes
// whose turning shows as the wheel rolls.
MeshData wheel(const TractorLook& k, bool rear) {
    const Palette& p = k.paint;
    MeshKit kit;
    const float r = 0.43f, h = 0.5f, rimR = rear ? 0.3f : 0.32f;
    kit.add(lathe({{rimR, -h + 0.04f},
                   {r - 0.05f, -h},
                   {r - 0.01f, -h + 0.06f},
                   {r, -h + 0.2f},
                   {r, h - 0.2f},
                   {r - 0.01f, h - 0.06f},
                   {r - 0.05f, h},
                   {rimR, h - 0.04f}},
                  20, true),
            p.rubber);
    const int lugs = rear ? 14 : 16;
    for (int i = 0; i < lugs; ++i) {
        const float a = 360.f * float(i) / float(lugs);
        for (float side : {-1.f, 1.f}) {
            const float skew = rear ? 28.f * side : 0.f;
            const float off = rear ? 180.f / float(lugs) * (side > 0 ? 1.f : 0.f) : 0.f;
            kit.add(box({0.08f, rear ? 0.42f : 0.36f, 0.07f}), p.rubber,
                    place(Vec3(0), {0, a + off, 0}) *
                        place({r + 0.02f, side * 0.21f, 0}, {skew, 0, 0}));
        }
    }
    kit.add(lathe({{rimR + 0.01f, -h + 0.1f}, {rimR + 0.01f, h - 0.1f}}, 20, false), k.rim);
    kit.add(lathe({{0.12f, -h + 0.02f}, {0.12f, h - 0.02f}}, 12, false), p.metal);
    for (int i = 0; i < 6; ++i)
        for (float side : {-1.f, 1.f}) {
            const float a = 2 * kPi * float(i) / 6;
            const Vec3 at(std::cos(a) * 0.075f, side * (h - 0.04f), std::sin(a) * 0.075f);
            kit.add(box({0.03f, 0.04f, 0.03f}), p.rubber, place(at));
            const Vec3 hole(std::cos(a + 0.5f) * 0.21f, side * (h - 0.095f),
                            std::sin(a + 0.5f) * 0.21f);
            if (i % 2 == 0)
                kit.add(box({0.09f, 0.02f, 0.06f}), p.rubber,
                        place(hole, {0, -glm::degrees(a + 0.5f), 0}));
        }
    return kit.finish();
}

}  // namespace

MeshData makeMachineMesh(Mesh mesh) {
    static std::mutex lock;
    static std::map<Mesh, MeshData> made;
    const std::lock_guard hold(lock);
    if (made.empty()) {
        // The builders name their meshes as scene data does.
        auto keep = [](const std::string& name, MeshData m) {
            if (Mesh k{}; enumValue(kMeshNames, name, k)) made[k] = std::move(m);
        };
        for (size_t i = 0; i < kLooks.size(); ++i) {
            const std::string base = "tractor" + std::to_string(i + 1);
            std::vector<MeshData> pieces = tractor(kLooks[i]);
            for (size_t p = 0; p < pieces.size(); ++p)
                keep(base + kPieceNames[p].suffix, std::move(pieces[p]));
            keep(base + "_front", wheel(kLooks[i], false));
            keep(base + "_rear", wheel(kLooks[i], true));
        }
        for (auto* machine : {harvesterMeshes, trolleyMeshes, bikeMeshes})
            for (auto& [n, m] : machine()) keep(n, std::move(m));
    }
    const auto found = made.find(mesh);
    return found == made.end() ? MeshData{} : found->second;
}

}  // namespace fw
