#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/render/field_surface.h"
#include "tractor_fixture.h"

namespace fw::test {
namespace {

class FieldWork : public TractorFixture {
  protected:
    // Level 2's opening ends after 16.7 s with the controls given back.
    void openPloughing(int vehicle) {
        openLevel(2, vehicle);
        runFor(17);
    }
    std::string trail(int vehicle, int i) const {
        return "Tractors/Tractor" + std::to_string(vehicle + 1) +
               "/TrailRebdererAndEffect/TrailRebdererAndEffect" + std::to_string(i);
    }
    void driveUpTheWestColumn(int level);
    /// A point on a level's field, in metres from its middle.
    Vec3 onField(int level, float x, float z) const {
        const Vec3 f = object("Levels/Level" + std::to_string(level) + "/Field").position();
        return Vec3(f.x + x, 0, f.z + z);
    }
};

TEST_F(FieldWork, EnteringTheFieldLowersThePloughAndLeavingRaisesIt) {
    openPloughing(0);
    const std::string plough = "Tractors/Tractor1/Plowingaim";
    moveTo(patch(2, 0));
    EXPECT_EQ(state(plough), "PlowingmachineT1");
    EXPECT_FLOAT_EQ(body().linearDrag(), 2.f);
    EXPECT_TRUE(live(trail(0, 0)));
    // Trail 0 is checked as an object that is switched on or off, trails 1 to 5 by their emitting
    // flag.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(component<TrailRenderer>(trail(0, i)).emitting) << i;
    EXPECT_TRUE(live("Tractors/Tractor1/JobHud/parentfillbar/Fillbar"));
    EXPECT_FALSE(component<MeshRenderer>(zone(2)).enabled());
    EXPECT_TRUE(sound("Music/Music0").isPlaying());  // the first tractor's own work sound
    EXPECT_FALSE(sound("Music/Music4").isPlaying());

    moveTo(offField(2));
    EXPECT_EQ(state(plough), "PlowingmachineT1up");
    EXPECT_FLOAT_EQ(body().linearDrag(), 0.01f);
    EXPECT_FALSE(live(trail(0, 0)));
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(component<TrailRenderer>(trail(0, i)).emitting) << i;
    EXPECT_TRUE(component<MeshRenderer>(zone(2)).enabled());
    EXPECT_TRUE(live("Tractors/Tractor1/JobHud/parentfillbar"));  // level 2 keeps the bar up
    EXPECT_TRUE(sound("Music/Music4").isPlaying());
    // One patch of twenty is 1 / 20 = 0.05, and driving off the field does not take it back.
    EXPECT_FLOAT_EQ(fill(), 0.05f);
}

TEST_F(FieldWork, EachTractorHasItsOwnPloughMoves) {
    // Both tables are indexed by vehicle. Entry 0 keeps the numbering straight: the loop starts at
    // 1 because the test above covers vehicle 0.
    const char* down[] = {"PlowingmachineT1", "plowingdown", "plowingup", "PlowingmachineT4"};
    const char* up[] = {"PlowingmachineT1up", "plowingup", "plowingup", "PlowingmachineT4up"};
    for (int v = 1; v < 4; ++v) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        openPloughing(v);
        const std::string plough = "Tractors/Tractor" + std::to_string(v + 1) + "/Plowingaim";
        moveTo(patch(2, 7));
        EXPECT_EQ(state(plough), down[v]);
        EXPECT_TRUE(sound("Music/Music1").isPlaying());
        EXPECT_FALSE(sound("Music/Music0").isPlaying());
        moveTo(offField(2));
        EXPECT_EQ(state(plough), up[v]);
    }
}

TEST_F(FieldWork, TwentyPatchesPloughTheFieldAndTheLevelIsPaidOnceSixSecondsLater) {
    openPloughing(0);
    // Materials are compared by address, so the field counts as ploughed only when it draws this
    // very object.
    const Material* ploughed = script().MaterialforLand;
    Renderer& land = component<MeshRenderer>("Levels/Level2/Field");
    ASSERT_NE(land.drawnMaterial(), ploughed);
    // Patches 0 to 18 give 19 * 0.05 = 0.95, one patch short of a full bar.
    for (int i = 0; i < 19; ++i) moveTo(patch(2, i));
    EXPECT_NEAR(fill(), 0.95f, 1e-5f);
    moveTo(patch(2, 18));  // the same patch again counts nothing
    EXPECT_NEAR(fill(), 0.95f, 1e-5f);
    EXPECT_NE(land.drawnMaterial(), ploughed);

    // The position is set directly because moveTo would run three frames at once and blur the
    // frame of the change. The product keeps x and z and clears y, so a patch at (4, 1, 7) puts
    // the tractor at (4, 0.2, 7).
    tractor().setPosition(object(patch(2, 19)).position() * Vec3(1, 0, 1) + Vec3(0, 0.2f, 0));
    const int frames = stepUntil([&] { return land.drawnMaterial() == ploughed; }, 10);
    ASSERT_GT(frames, 0);
    // The bar held exactly 1: it was reset and put away, and the finish view is on.
    EXPECT_FLOAT_EQ(fill(), 0.f);
    EXPECT_FALSE(live("Tractors/Tractor1/JobHud/parentfillbar"));
    EXPECT_TRUE(live("Levels/Level2/smoothcamere"));
    EXPECT_TRUE(live("Tractors/Tractor1/finishparticles"));
    EXPECT_TRUE(body().isKinematic());
    EXPECT_FALSE(live("VehicleControls"));
    EXPECT_FALSE(live("VehicleCamera"));

    // Six seconds are 360 frames from the one where the material changed: after 359 the panel must
    // still be hidden, and one more brings it up.
    step(359);
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    step();
    EXPECT_TRUE(live("OutcomeCanvas/CompletePanel"));
    EXPECT_EQ(engine.store().getInt("Coin"), 1000);
    EXPECT_EQ(engine.store().getInt("levels"), 3);
    // Longer than the six-second wait, so a second payment set off at the finish would show in the
    // coins by now.
    runFor(7);
    EXPECT_EQ(engine.store().getInt("Coin"), 1000);
}

TEST_F(FieldWork, SeedingFillsTheBarAndThenShowsTheFieldView) {
    openLevel(3, 2);
    step();
    const std::string seeder = "Tractors/Tractor3/SeedingMachine";
    moveTo(patch(3, 0));
    EXPECT_TRUE(live("Tractors/Tractor3/JobHud/parentfillbar/Fillbar"));
    EXPECT_FLOAT_EQ(body().linearDrag(), 2.f);
    EXPECT_TRUE(live(seeder + "/spraymachineeffects"));
    EXPECT_TRUE(component<Animator>(seeder).enabled());
    EXPECT_EQ(state(seeder), "T2seedingMachineDown");
    EXPECT_TRUE(sound("Music/Music0").isPlaying());

    // Leaving hides the bar but keeps the amount; entering again shows it as it was.
    moveTo(offField(3));
    EXPECT_FALSE(live("Tractors/Tractor3/JobHud/parentfillbar"));
    EXPECT_EQ(state(seeder), "T3seedingMachineup");  // the last of the four raising states
    EXPECT_FALSE(live(seeder + "/spraymachineeffects"));
    EXPECT_FLOAT_EQ(fill(), 0.05f);
    moveTo(patch(3, 0));
    EXPECT_TRUE(live("Tractors/Tractor3/JobHud/parentfillbar"));
    EXPECT_FLOAT_EQ(fill(), 0.05f);

    // Patch 0 is already counted, so the loop starts at 1 and its 18 patches raise the bar from
    // 0.05 to 0.95.
    for (int i = 1; i < 19; ++i) moveTo(patch(3, i));
    EXPECT_FALSE(object("Levels/Level3/L4Finish").activeSelf());
    tractor().setPosition(object(patch(3, 19)).position() * Vec3(1, 0, 1) + Vec3(0, 0.2f, 0));
    const int frames = stepUntil([&] { return object("Levels/Level3/L4Finish").activeSelf(); }, 10);
    ASSERT_GT(frames, 0);
    EXPECT_FLOAT_EQ(fill(), 0.f);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_FALSE(live("Tractors/Tractor3/JobHud/parentfillbar"));
    EXPECT_TRUE(live("Levels/Level3/l4arroes2"));
    EXPECT_FALSE(live("Levels/Level3/l4arroes1"));
    EXPECT_TRUE(live("MidScenes/MidScenes1"));
    EXPECT_TRUE(live("trainsounds/trainsounds1"));
    EXPECT_FALSE(live("VehicleControls"));

    // No driving for 12.5 s; then the tractor stands at its next place and can drive again.
    step(749);
    // 12.5 s are 750 frames counted from the finish of the field, and this is the last one before
    // the change.
    EXPECT_FALSE(live("VehicleControls"));
    EXPECT_TRUE(live("VehicleCanvas/Instructions"));
    step();
    EXPECT_TRUE(live("VehicleControls"));
    EXPECT_FALSE(live("VehicleCanvas/Instructions"));
    EXPECT_FALSE(body().isKinematic());
    const Vec3 place = object("Levels/Level3/possl4").position();
    EXPECT_NEAR(tractor().position().x, place.x, 0.5f);
    EXPECT_NEAR(tractor().position().z, place.z, 0.5f);

    // Its next goal is the finish: the end cut scene plays for 15 s, then the level is passed.
    tractor().setPosition(object("Levels/Level3/L4Finish").position() + Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return live("EndScenes/EndScenes2"); }, 10), 0);
    EXPECT_FALSE(object("Levels/Level3/L4Finish").activeSelf());
    EXPECT_TRUE(live("Levels/Level3/sunderLarkiL4"));
    step(899);
    // The cut scene's 15 s are 900 frames, so the panel is still due on the next one.
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    step();
    EXPECT_TRUE(live("OutcomeCanvas/CompletePanel"));
    EXPECT_FALSE(live("EndScenes/EndScenes2"));
}

// Up the western column of patches of a 40 x 30 m field, facing the far end, at 6 m/s: the
// implement, about 3 m behind the tractor's middle (the plough 3.2 m, the drill's coulters
// 2.8 m), works from the near edge (z = -15 from the field's middle) to z = -5.2 or -4.8.
void FieldWork::driveUpTheWestColumn(int level) {
    tractor().setRotation(Quat(1, 0, 0, 0));
    for (int i = 0; i <= 120; ++i) {
        tractor().setPosition(onField(level, -15, -14 + 0.1f * float(i)) + Vec3(0, 0.2f, 0));
        step();
    }
}

TEST_F(FieldWork, TheWorkedStripShowsBehindTheImplementAsItPasses) {
    using Cell = FieldSurface::Cell;
    // The plough leaves furrows over turned soil where patches counted; the drill has the grass
    // tiles for that and leaves the rest of its field as it was.
    const struct {
        int level;
        Cell beside;  // in the counted patch, clear of the implement
    } cases[] = {{2, Cell::Counted}, {3, Cell::Untouched}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        openLevel(c.level, 0);
        runFor(c.level == 2 ? 17 : 0.1);
        const auto& field =
            component<FieldSurface>("Levels/Level" + std::to_string(c.level) + "/Field");
        ASSERT_EQ(field.count(Cell::Worked), 0);
        driveUpTheWestColumn(c.level);
        auto at = [&](float x, float z) { return field.cellAt(onField(c.level, x, z)); };
        for (float z = -14.5f; z <= -5.5f; z += 0.5f) {
            SCOPED_TRACE(z);
            EXPECT_EQ(at(-15, z), Cell::Worked);
            EXPECT_EQ(at(-14, z), Cell::Worked);
            EXPECT_EQ(at(-16, z), Cell::Worked);
            EXPECT_EQ(at(-12.5f, z), c.beside);
            EXPECT_EQ(at(-5, z), Cell::Untouched);  // the next column was never entered
        }
        EXPECT_EQ(at(-15, -4), c.beside);  // the tractor is over it, the implement not yet
    }
}

TEST_F(FieldWork, EachCountedPatchShowsDoneAndEveryOtherStaysAsItWas) {
    openPloughing(0);
    const auto& field = component<FieldSurface>("Levels/Level2/Field");
    driveUpTheWestColumn(2);
    int counted = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(patch(2, i));
        const bool spent = !component<BoxCollider>(patch(2, i)).enabled();
        counted += spent;
        // A corner of the patch, clear of the plough's strip.
        const Vec3 corner = object(patch(2, i)).position() + Vec3(4, 0, 2.5f);
        EXPECT_EQ(field.cellAt(corner),
                  spent ? FieldSurface::Cell::Counted : FieldSurface::Cell::Untouched);
    }
    // The tractor passed through three patches of the column; the bar says the same.
    EXPECT_EQ(counted, 3);
    EXPECT_NEAR(fill(), 0.15f, 1e-5f);
}

}  // namespace
}  // namespace fw::test
