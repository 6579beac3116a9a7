// A field surface shows the strip an implement sweeps as it passes, and a patch filled in once
// its box is switched off, from the surface's own cells.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/render/field_surface.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

// A 20 x 10 m field in eighth-metre cells, two patches side by side, a plough 2 m wide.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Field", "scale": [20, 0.1, 10], "components": [
      {"type": "FieldSurface", "texel": 0.125, "patches": "Patches/*"}]},
    {"name": "Patches", "children": [
      {"name": "West", "position": [-5, 1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 10]}]},
      {"name": "East", "position": [5, 1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 10]}]}
    ]},
    {"name": "Plough", "active": false, "components": [
      {"type": "FieldMarker", "width": 2, "look": "furrows"}]},
    {"name": "Drill", "active": false, "components": [
      {"type": "FieldMarker", "width": 2, "look": "rows"}]},
    {"name": "Header", "active": false, "components": [
      {"type": "FieldMarker", "width": 2, "look": "stubble"}]}
  ]
})";

using Cell = FieldSurface::Cell;

class FieldSurfaces : public SceneFixture {
  protected:
    FieldSurfaces() {
        registerPhysicsComponents();
        registerFieldComponents();
        loadText(kScene);
    }
    FieldSurface& field() const { return component<FieldSurface>("Field"); }
    GameObject& plough() const { return object("Plough"); }
    Cell at(float x, float z) const { return field().cellAt(Vec3(x, 0, z)); }
    // Drives the plough in a straight line, 0.1 m a frame (6 m/s).
    void drive(Vec3 from, Vec3 to) {
        const int frames = int(glm::distance(from, to) / 0.1f);
        for (int i = 0; i <= frames; ++i) {
            plough().setPosition(glm::mix(from, to, float(i) / float(frames)));
            step();
        }
    }
    // Drives an implement round a half circle about `centre`, facing the way it goes.
    void turn(GameObject& o, Vec3 centre, float radius) {
        for (int i = 0; i <= 120; ++i) {
            const float a = 3.14159265f * float(i) / 120.f;
            o.setPosition(centre + radius * Vec3(-std::cos(a), 0, std::sin(a)));
            o.setRotation(glm::angleAxis(a, Vec3(0, 1, 0)));
            step();
        }
    }
    // The red of the cell under a world point: lit ridges against shaded troughs.
    int red(float x, float z) const {
        const int c = int((x + 10) / 20 * float(field().columns()));
        const int r = int((z + 5) / 10 * float(field().rows()));
        return field().pixels()[(size_t(r) * size_t(field().columns()) + size_t(c)) * 4];
    }
};

TEST_F(FieldSurfaces, AMarkerWorksTheStripItSweepsAndNothingBesideIt) {
    ASSERT_EQ(field().columns(), 160);
    ASSERT_EQ(field().rows(), 80);
    plough().setActive(true);
    drive({-8, 0, -4}, {-8, 0, 4});
    for (float z = -3.9f; z <= 3.9f; z += 0.5f) {
        SCOPED_TRACE(z);
        EXPECT_EQ(at(-8, z), Cell::Worked);
        EXPECT_EQ(at(-8.8f, z), Cell::Worked);
        EXPECT_EQ(at(-7.2f, z), Cell::Worked);
        EXPECT_EQ(at(-9.3f, z), Cell::Untouched);
        EXPECT_EQ(at(-6.7f, z), Cell::Untouched);
    }
    EXPECT_EQ(at(-8, 4.4f), Cell::Untouched);  // not reached
    // 2 m by 8 m in cells of a sixty-fourth of a square metre, give or take the ends.
    EXPECT_NEAR(field().count(Cell::Worked), 2 * 8 * 64, 2 * 64);
    EXPECT_EQ(field().count(Cell::Counted), 0);
}

TEST_F(FieldSurfaces, TheFurrowsRunAlongThePath) {
    plough().setActive(true);
    drive({-8, 0, -4}, {-8, 0, 4});
    // Slices 0.6 m apart from the centre line: a lit crest, a flank, a trough in shade; the same
    // all along the way.
    for (float z = -3.4f; z <= 3.4f; z += 0.4f) {
        SCOPED_TRACE(z);
        for (float slice : {-0.6f, 0.f, 0.6f}) {
            const float x = -8 + slice;
            EXPECT_GT(red(x + 0.1f, z), red(x + 0.3f, z) + 20);
            EXPECT_GT(red(x + 0.3f, z), red(x + 0.5f, z) + 20);
        }
    }
}

// Each implement's strip follows it round a turn: worked within its width of its path and not
// beyond, in its own pattern, where the crop renderer reads the surface's texture.
TEST_F(FieldSurfaces, EachImplementsStripFollowsItRoundATurn) {
    const char* implements[] = {"Plough", "Drill", "Header"};
    for (const char* name : implements) {
        SCOPED_TRACE(name);
        loadText(kScene);
        GameObject& o = object(name);
        o.setPosition({-4, 0, -2});
        o.setActive(true);
        step();
        turn(o, {0, 0, -2}, 4);
        for (int i = 2; i <= 38; ++i) {
            const float a = 3.14159265f * float(i) / 40.f;
            const Vec3 dir(-std::cos(a), 0, std::sin(a));
            for (float r : {3.2f, 4.f, 4.8f})
                EXPECT_EQ(field().cellAt(Vec3(0, 0, -2) + r * dir), Cell::Worked) << a << " " << r;
            for (float r : {2.6f, 5.4f})
                EXPECT_EQ(field().cellAt(Vec3(0, 0, -2) + r * dir), Cell::Untouched)
                    << a << " " << r;
        }
        // The texture coordinates of a world point land on that point's cell.
        const Mat4 toTexture = field().worldToTexture();
        for (const Vec3 p : {Vec3(-4, 0, -2), Vec3(0, 0, 2), Vec3(4, 0, -2), Vec3(0, 0, -2)}) {
            const Vec4 st = toTexture * Vec4(p, 1.f);
            const int c = int(st.x * float(field().columns())),
                      r = int(st.z * float(field().rows()));
            EXPECT_EQ(field().cell(c, r), field().cellAt(p)) << p.x << " " << p.z;
        }
    }
}

// A patch counted after the plough has passed shows the plough's furrows, running the way it
// last went, not a plain colour.
TEST_F(FieldSurfaces, APatchCountedAfterThePloughShowsItsFurrows) {
    plough().setActive(true);
    drive({-8, 0, -4}, {-8, 0, 4});
    component<BoxCollider>("Patches/East").setEnabled(false);
    step();
    // 0.6 m slices from the plough's line at x = -8: crests at x = 4.0, 4.6, ... in the east half.
    for (float z : {-3.f, 0.f, 3.f})
        for (float crest = 2.2f; crest < 9; crest += 0.6f) {
            SCOPED_TRACE(std::to_string(z) + " " + std::to_string(crest));
            ASSERT_EQ(at(crest + 0.1f, z), Cell::Counted);
            EXPECT_GT(red(crest + 0.1f, z), red(crest + 0.5f, z) + 40);
        }
}

TEST_F(FieldSurfaces, AMarkerPaintsOnlyWhileLiveAndNotTheWayItWasCarried) {
    drive({-8, 0, -4}, {-8, 0, 4});
    EXPECT_EQ(field().count(Cell::Worked), 0);
    EXPECT_FALSE(field().marked());

    plough().setPosition({-8, 0, -4});
    plough().setActive(true);
    step();
    plough().setPosition({8, 0, -4});  // put there in one frame, not driven
    step();
    EXPECT_EQ(at(-8, -4), Cell::Worked);
    EXPECT_EQ(at(8, -4), Cell::Worked);
    for (float x = -6; x <= 6; x += 1) EXPECT_EQ(at(x, -4), Cell::Untouched) << x;

    // Far beyond the field, as a machine of another level may be: nothing, and no fault.
    const int worked = field().count(Cell::Worked);
    plough().setPosition({1e12f, 0, -1e12f});
    step();
    EXPECT_EQ(field().count(Cell::Worked), worked);
    EXPECT_EQ(at(1e12f, -1e12f), Cell::Untouched);
}

TEST_F(FieldSurfaces, APatchWhoseBoxIsSwitchedOffIsFilledInUnderTheWorkedStrip) {
    plough().setActive(true);
    drive({-8, 0, -4}, {-8, 0, 4});
    const int worked = field().count(Cell::Worked);
    step(5);
    EXPECT_EQ(field().count(Cell::Counted), 0);  // a live box counts nothing

    component<BoxCollider>("Patches/West").setEnabled(false);
    step();
    EXPECT_EQ(field().count(Cell::Worked), worked);             // the strip stays on top
    EXPECT_EQ(field().count(Cell::Counted) + worked, 80 * 80);  // the west half, 10 x 10 m
    EXPECT_EQ(at(-3, 2), Cell::Counted);
    EXPECT_EQ(at(3, 2), Cell::Untouched);
    EXPECT_EQ(at(-8, 0), Cell::Worked);
    // The renderer draws painted cells and lets the field's own material show elsewhere.
    const auto alpha = [&](int c, int r) {
        return field().pixels()[(size_t(r) * size_t(field().columns()) + size_t(c)) * 4 + 3];
    };
    EXPECT_EQ(alpha(20, 40), 255);
    EXPECT_EQ(alpha(140, 40), 0);
}

}  // namespace
}  // namespace fw::test
