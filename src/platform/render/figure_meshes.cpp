/*
 * Builds the meshes of people from boxes, ellipsoids and lathed shapes, coloured by a table of
 * looks. The first request for a mesh builds every look's parts and the seated driver, and keeps
 * them in a map that later requests copy from. A part's builder, its box and its mesh name are
 * matched by position in parallel lists and by spelling, so these must change together.
 */
#include "platform/render/figure_meshes.h"

#include <array>
#include <map>
#include <mutex>

#include "platform/render/mesh_kit.h"

// Each part is built in metres about its joint (hips, neck, shoulder, hip, knee), then fitted
// into the box its object draws, so the rig's objects keep round sizes and their joints' places.

namespace fw {

namespace {

// Colours do double duty: `shoes` also colours the belt and the hat's band, and `accent` the hat,
// tie or vest. The table below fills the fields by position, so reordering the flags here would
// silently change the looks.
struct Look {
    const char* name;
    Vec3 skin, hair, top, legs, shoes, accent;
    bool hat, tie, vest, dress, longHair, shortSleeves;
};

// The farmer must stay first: driver() takes its colours and hat from entry 0.
const std::array<Look, 4> kLooks{{
    // The player: a blue work shirt, denim, boots and a straw hat.
    {"farmer",
     {0.93f, 0.72f, 0.56f},
     {0.35f, 0.22f, 0.12f},
     {0.2f, 0.45f, 0.82f},
     {0.22f, 0.28f, 0.45f},
     {0.35f, 0.22f, 0.1f},
     {0.92f, 0.8f, 0.45f},
     true,
     false,
     false,
     false,
     false,
     true},
    // The salesman: white shirt, red tie, charcoal trousers, black shoes.
    {"seller",
     {0.8f, 0.6f, 0.45f},
     {0.1f, 0.08f, 0.07f},
     {0.95f, 0.95f, 0.93f},
     {0.22f, 0.22f, 0.25f},
     {0.06f, 0.06f, 0.06f},
     {0.85f, 0.1f, 0.1f},
     false,
     true,
     false,
     false,
     false,
     false},
    // The flagman: an orange vest with yellow bands over grey, khaki trousers.
    {"flagman",
     {0.7f, 0.5f, 0.38f},
     {0.15f, 0.1f, 0.08f},
     {0.5f, 0.52f, 0.55f},
     {0.6f, 0.52f, 0.32f},
     {0.2f, 0.14f, 0.1f},
     {1.f, 0.5f, 0.05f},
     false,
     false,
     true,
     false,
     false,
     false},
    // The girl: a pink dress, white leggings, red shoes, long hair.
    {"girl",
     {0.95f, 0.78f, 0.64f},
     {0.4f, 0.22f, 0.1f},
     {0.88f, 0.3f, 0.56f},
     {0.95f, 0.93f, 0.9f},
     {0.85f, 0.15f, 0.15f},
     {1.f, 0.85f, 0.3f},
     false,
     false,
     false,
     true,
     true,
     true},
}};

// The order is shared with kPartBoxes and with the builder table in part(); kParts, being last, is
// their count.
enum Part { kTorso, kHead, kArm, kThigh, kShin, kParts };

// One box serves a part in all four looks, so it is sized for the largest. The torso's 0.52 width
// takes the 0.5 wide skirt, and its top, 0.26 + 0.41 = 0.67, is where the neck ends.
const std::vector<FigurePart> kPartBoxes{
    {"torso", {0, 0.26f, 0}, {0.52f, 0.82f, 0.3f}},
    {"head", {0, 0.02f, 0.01f}, {0.42f, 0.42f, 0.42f}},
    {"arm", {0, -0.31f, 0}, {0.14f, 0.68f, 0.14f}},
    {"thigh", {0, -0.225f, 0}, {0.17f, 0.47f, 0.18f}},
    {"shin", {0, -0.225f, 0.04f}, {0.15f, 0.47f, 0.3f}},
};

// Normals can stay as they are, since stretching a box along its own axes does not tilt its faces.
MeshData box(Vec3 size) {
    MeshData m = makeMesh(Mesh::Box);
    for (MeshVertex& v : m.vertices) v.position *= size;
    return m;
}

// The profile is pairs of radius and height, centred on y = 0, so a placement gives the cylinder's
// middle.
MeshData cylinder(float r, float h, int segments = 12) {
    return lathe({{r, -h / 2}, {r, h / 2}}, segments, false);
}

void torso(MeshKit& kit, const Look& k) {
    kit.add(roundedBox({0.34f, 0.2f, 0.22f}, 0.07f, 1), k.dress ? k.top : k.legs,
            place({0, 0.02f, 0}));
    kit.add(roundedBox({0.4f, 0.46f, 0.24f}, 0.09f, 1), k.top, place({0, 0.36f, 0}));
    kit.add(cylinder(0.06f, 0.1f), k.skin, place({0, 0.62f, 0}));
    // 5 mm wider than the hips on each side, so the belt's faces don't coincide with theirs.
    if (!k.dress) kit.add(bevelBox({0.35f, 0.05f, 0.23f}, 0.012f), k.shoes, place({0, 0.13f, 0}));
    if (k.dress)
        kit.add(lathe({{0.25f, -0.14f}, {0.23f, 0}, {0.17f, 0.16f}}, 16, false), k.top,
                place(Vec3(0), Vec3(0), {1, 1, 0.6f}));
    // The chest's front is at z = 0.12, so the tie, 0.02 deep and centred there, stands out by
    // half its depth.
    if (k.tie) {
        kit.add(bevelBox({0.06f, 0.26f, 0.02f}, 0.008f), k.accent, place({0, 0.44f, 0.12f}));
        kit.add(bevelBox({0.17f, 0.05f, 0.03f}, 0.01f), k.top, place({0, 0.58f, 0.1f}));
    }
    // Layers grow outwards to stay visible: chest 0.4 wide, vest 0.42, bands 0.43.
    if (k.vest) {
        kit.add(roundedBox({0.42f, 0.38f, 0.26f}, 0.08f, 1), k.accent, place({0, 0.33f, 0}));
        for (float y : {0.25f, 0.38f})
            kit.add(bevelBox({0.43f, 0.035f, 0.265f}, 0.01f), {0.95f, 0.95f, 0.3f},
                    place({0, y, 0}));
    }
}

// `at` is applied outermost in each placement, so the whole head, hat included, moves as one;
// driver() uses this.
void head(MeshKit& kit, const Look& k, const Mat4& at = Mat4(1)) {
    kit.add(ellipsoid({0.22f, 0.26f, 0.23f}), k.skin, at);
    kit.add(ellipsoid({0.235f, 0.17f, 0.24f}), k.hair, at * place({0, 0.065f, -0.012f}));
    kit.add(bevelBox({0.04f, 0.05f, 0.05f}, 0.01f), k.skin, at * place({0, -0.01f, 0.11f}));
    for (float x : {-0.05f, 0.05f})
        kit.add(box({0.03f, 0.03f, 0.02f}), {0.08f, 0.06f, 0.05f}, at * place({x, 0.025f, 0.1f}));
    if (k.longHair)
        kit.add(roundedBox({0.22f, 0.24f, 0.08f}, 0.04f, 1), k.hair,
                at * place({0, -0.05f, -0.09f}));
    if (k.hat) {
        kit.add(cylinder(0.2f, 0.02f, 16), k.accent, at * place({0, 0.09f, 0}));
        kit.add(lathe({{0.12f, 0.1f}, {0.1f, 0.2f}}, 14, false), k.accent, at);
        // 1 mm outside the crown's 0.12 radius at its foot, so the band is not buried in it.
        kit.add(cylinder(0.121f, 0.03f, 14), k.shoes, at * place({0, 0.115f, 0}));
    }
}

// A default argument is not part of a function's type, so head() itself would not fit part()'s
// table of two-argument builders.
void headOnly(MeshKit& kit, const Look& k) {
    head(kit, k);
}

// The pieces overlap to hide the joins: the sleeve ends at y = -0.30 and the forearm begins at
// -0.28.
void arm(MeshKit& kit, const Look& k) {
    kit.add(roundedBox({0.13f, 0.32f, 0.13f}, 0.05f, 1), k.top, place({0, -0.14f, 0}));
    kit.add(roundedBox({0.1f, 0.28f, 0.1f}, 0.04f, 1), k.shortSleeves ? k.skin : k.top,
            place({0, -0.42f, 0.01f}));
    kit.add(roundedBox({0.09f, 0.11f, 0.08f}, 0.035f, 1), k.skin, place({0, -0.59f, 0.015f}));
}

void thigh(MeshKit& kit, const Look& k) {
    kit.add(roundedBox({0.16f, 0.47f, 0.17f}, 0.06f, 1), k.legs, place({0, -0.225f, 0}));
}

void shin(MeshKit& kit, const Look& k) {
    kit.add(roundedBox({0.13f, 0.4f, 0.14f}, 0.05f, 1), k.dress ? k.legs : k.legs * 0.92f,
            place({0, -0.2f, 0}));
    // The sole is at -0.405 - 0.045 = -0.45, which is kShinLength below the knee.
    kit.add(roundedBox({0.14f, 0.09f, 0.28f}, 0.035f, 1), k.shoes, place({0, -0.405f, 0.05f}));
}

// `which` indexes both tables unchecked and must be below kParts.
MeshData part(const Look& k, int which) {
    MeshKit kit;
    void (*const build[kParts])(MeshKit&, const Look&) = {torso, headOnly, arm, thigh, shin};
    build[which](kit, k);
    MeshData m = kit.finish();
    fitToBox(m, kPartBoxes[size_t(which)].centre, kPartBoxes[size_t(which)].size);
    return m;
}

// The player on the seat, hands forward on the wheel: drawn in the cab as one piece.
MeshData driver() {
    const Look& k = kLooks[0];
    MeshKit kit;
    Mat4 hips = place({0, -0.25f, -0.1f});
    kit.add(roundedBox({0.36f, 0.46f, 0.24f}, 0.09f, 1), k.top, hips * place({0, 0.33f, 0}));
    head(kit, k, hips * place({0, 0.72f, 0.02f}));
    for (float x : {-0.1f, 0.1f}) {
        kit.add(roundedBox({0.15f, 0.15f, 0.42f}, 0.06f, 1), k.legs,
                hips * place({x, 0.04f, 0.2f}));
        kit.add(roundedBox({0.13f, 0.4f, 0.14f}, 0.05f, 1), k.legs,
                hips * place({x, -0.16f, 0.4f}));
        // x * 2.1 puts the arms at 0.21 either side, beyond the chest's half-width of 0.18.
        kit.add(roundedBox({0.12f, 0.12f, 0.4f}, 0.04f, 1), k.top,
                hips * place({x * 2.1f, 0.36f, 0.18f}, {-30, 0, 0}));
    }
    MeshData m = kit.finish();
    // The cab's figure object stands where the old one did; the hips land on the seat.
    fitToBox(m, {0, 0.19f, 0.15f}, {0.56f, 1.6f, 0.8f});
    return m;
}

}  // namespace

const std::vector<FigurePart>& figureParts() {
    return kPartBoxes;
}

const std::vector<std::string>& figureLooks() {
    static const std::vector<std::string> looks = [] {
        std::vector<std::string> n;
        for (const Look& k : kLooks) n.emplace_back(k.name);
        return n;
    }();
    return looks;
}

// The lock covers the building, the lookup and the copy returned, so threads may call this at
// once.
MeshData makeFigureMesh(Mesh mesh) {
    static std::mutex lock;
    static std::map<Mesh, MeshData> made;
    const std::lock_guard hold(lock);
    if (made.empty()) {
        for (const Look& k : kLooks)
            for (int p = 0; p < kParts; ++p) {
                const std::string n =
                    std::string("person_") + k.name + "_" + kPartBoxes[size_t(p)].name;
                // The name, such as "person_farmer_torso", must be in kMeshNames; a combination
                // that isn't there is skipped without an error.
                if (Mesh m{}; enumValue(kMeshNames, n, m)) made[m] = part(k, p);
            }
        // Stored unconditionally, so the map is no longer empty and later calls don't build again.
        made[Mesh::PersonDriver] = driver();
    }
    const auto found = made.find(mesh);
    return found == made.end() ? MeshData{} : found->second;
}

}  // namespace fw
