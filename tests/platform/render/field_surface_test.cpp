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
      {"type": "FieldMarker", "width": 2, "look": "furrows"}]}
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
    // Half a metre apart: the centre line is a ridge, a quarter metre beside it a trough.
    for (float z = -3.4f; z <= 3.4f; z += 0.4f) {
        SCOPED_TRACE(z);
        EXPECT_GT(red(-7.95f, z), red(-7.7f, z) + 25);
        EXPECT_GT(red(-7.45f, z), red(-7.7f, z) + 25);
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
