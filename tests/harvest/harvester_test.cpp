#include <gtest/gtest.h>

#include <algorithm>

#include "cutscenes/CutSceneController.h"
#include "harvest_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/field_surface.h"
#include "platform/render/render_components.h"
#include "platform/ui/sight.h"
#include "platform/vehicle/vehicle_controller.h"
#include "tractor/playerScript.h"

namespace fw::test {
namespace {

class Harvester : public HarvestFixture {
  protected:
    void openHarvest() {
        openLevel(8, 0);
        step(2);
        // Across the rows: the harvester is longer than a patch is deep, not than it is wide.
        harvester().setRotation(quatFromEulerDegrees(Vec3(0, 90, 0)));
    }
    bool barShown() const { return live("Harvester/JobHud/parentfillbar/Fillbar"); }
    bool completed() const { return live("OutcomeCanvas/CompletePanel"); }
};

TEST_F(Harvester, Level8IsHarvestedInFirstPersonFromTheStart) {
    openLevel(8, 2);
    step();
    EXPECT_EQ(Harvesting::Intance.get(), &component<Harvesting>("Harvester"));
    EXPECT_TRUE(camera().firstPerson());
    EXPECT_FLOAT_EQ(fill(), 0.f);
    EXPECT_FALSE(barShown());
}

TEST_F(Harvester, EnteringTheFieldLowersTheCutterAndTurnsTheReelLeavingRaisesIt) {
    openHarvest();
    // Patch 0 counts once on this entry and is worth 0.05, the amount still there at the end.
    moveTo(patch(8, 0));
    EXPECT_EQ(state("Harvester/front"), "harvestFrontDown");
    // The drag is 0.07 in the field and 0.01 on the road, so cutting slows the harvester.
    EXPECT_FLOAT_EQ(body().linearDrag(), 0.07f);
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(live("Harvester/JobHud/parentfillbar"));
    EXPECT_FALSE(reelTurning());  // a second after the cutter goes down
    // The reel and the mud follow a second after the cutter; the extra 0.1 s lets that delay run
    // out before the check.
    runFor(1.1);
    EXPECT_TRUE(reelTurning());
    EXPECT_TRUE(live("Harvester/MudEffect"));

    moveTo(road());
    EXPECT_EQ(state("Harvester/front"), "harvestFront");
    EXPECT_FLOAT_EQ(body().linearDrag(), 0.01f);
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(live("Harvester/JobHud/parentfillbar"));
    runFor(1.1);
    EXPECT_FALSE(reelTurning());
    EXPECT_FALSE(live("Harvester/MudEffect"));
    EXPECT_FLOAT_EQ(fill(), 0.05f);  // the amount is kept while outside
}

// The header runs well ahead of the body: wherever its knife is in the crop, from any side,
// the harvester is in the field zone (the bar up, the cutter down), and it has counted nothing.
TEST_F(Harvester, TheBarShowsWheneverTheHeaderIsInTheCrop) {
    openHarvest();
    const FieldSurface& crop = component<FieldSurface>("Levels/Level8/Field");
    const WorldBox field = drawnBounds(object("Levels/Level8/Field"));
    const Vec3 middle = field.centre(), half = (field.max - field.min) * 0.5f;
    for (float yaw : {0.f, 90.f, 180.f, 270.f}) {
        SCOPED_TRACE(yaw);
        moveTo(road());
        harvester().setRotation(quatFromEulerDegrees(Vec3(0, yaw, 0)));
        const Vec3 in = harvester().forward();
        // How far the cutter's drawn box reaches ahead of the harvester's origin.
        const WorldBox cutter = drawnBounds(object("Harvester/front/Cutter"));
        float reach = 0;
        for (float x : {cutter.min.x, cutter.max.x})
            for (float z : {cutter.min.z, cutter.max.z})
                reach = std::max(reach, glm::dot(Vec3(x, 0, z) - harvester().position(), in));
        const Vec3 edge = middle - in * glm::dot(half, glm::abs(in));  // the side it comes from
        const Vec3 at = edge - in * (reach - 0.4f);
        moveTo(Vec3(at.x, road().y, at.z));
        ASSERT_TRUE(crop.covers(edge + in * 0.3f)) << "the knife's edge is in the crop";
        EXPECT_TRUE(barShown());
        EXPECT_EQ(state("Harvester/front"), "harvestFrontDown");
        EXPECT_FLOAT_EQ(fill(), 0.f);
    }
}

TEST_F(Harvester, EachWheatPlantIsCutOnce) {
    openHarvest();
    MeshRenderer& look = component<MeshRenderer>(wheat(9));
    BoxCollider& box = component<BoxCollider>(wheat(9));
    ASSERT_TRUE(look.enabled());
    moveTo(wheat(9));
    EXPECT_FALSE(look.enabled());
    EXPECT_FALSE(box.enabled());
    EXPECT_TRUE(component<MeshRenderer>(wheat(30)).enabled());  // far off, still standing
    moveTo(road());
    // The first pass switched off the plant's collider as well as its mesh, so this one finds
    // nothing to touch.
    moveTo(wheat(9));
    EXPECT_FALSE(look.enabled());
    EXPECT_FALSE(box.enabled());
}

// The header's cut swath follows it across the field, the width of the header (5.5 m).
TEST_F(Harvester, TheCutSwathShowsBehindTheHeaderAsItPasses) {
    using Cell = FieldSurface::Cell;
    openHarvest();
    const auto& field = component<FieldSurface>("Levels/Level8/Field");
    const Vec3 middle = object("Levels/Level8/Field").position();
    auto on = [&](float x, float z) { return Vec3(middle.x + x, 0.2f, middle.z + z); };
    harvester().setRotation(Quat(1, 0, 0, 0));  // up the field
    moveTo(on(0, -12));
    runFor(1.1);  // the header is down and working a second after entering
    ASSERT_TRUE(live("Harvester/MudEffect"));
    for (int i = 0; i <= 80; ++i) {
        harvester().setPosition(on(0, -12 + 0.1f * float(i)));
        step();
    }
    // The header, 4.2 m ahead of the middle, went from z = -7.8 to z = 0.2.
    for (float z = -7.5f; z <= 0; z += 0.5f) {
        SCOPED_TRACE(z);
        for (float x : {-2.5f, 0.f, 2.5f}) EXPECT_EQ(field.cellAt(on(x, z)), Cell::Worked) << x;
        for (float x : {-3.2f, 3.2f}) EXPECT_EQ(field.cellAt(on(x, z)), Cell::Untouched) << x;
    }
    EXPECT_EQ(field.cellAt(on(0, 1)), Cell::Untouched);
}

TEST_F(Harvester, TwentyPatchesFillTheBarExactlyAndCompleteTheLevelOnce) {
    openHarvest();
    const int coins = engine.store().getInt("Coin");
    // Nineteen patches at 0.05 each make 0.95, one short of a full bar.
    for (int i = 0; i < 19; ++i) moveTo(patch(8, i));
    EXPECT_NEAR(fill(), 0.95f, 1e-5f);
    moveTo(patch(8, 18));  // the same patch again counts nothing
    EXPECT_NEAR(fill(), 0.95f, 1e-5f);
    EXPECT_FALSE(completed());

    // The factor (1, 0, 1) drops the patch's own height, and the sum sets the harvester 0.2 above
    // zero. Placing it directly, not through moveTo, leaves the frames until completion to be
    // counted.
    harvester().setPosition(object(patch(8, 19)).position() * Vec3(1, 0, 1) + Vec3(0, 0.2f, 0));
    // The comparison is exact: the twentieth step has to end on 1, not on a value just short of
    // it.
    ASSERT_GT(stepUntil([&] { return fill() == 1.f; }, 5), 0);
    // Noticed by the next stay in the field to resume after the bar filled: within a second
    // and a physics step.
    const int frames = stepUntil([&] { return completed(); }, 90);
    ASSERT_GT(frames, 0);
    EXPECT_LE(frames, 62);
    EXPECT_FLOAT_EQ(fill(), 0.f);
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(live("Harvester/JobHud/parentfillbar"));
    EXPECT_TRUE(body().isKinematic());
    EXPECT_EQ(engine.store().getInt("Coin"), coins + 1000);
    // Finishing level 8 moves the stored progress to 9.
    EXPECT_EQ(engine.store().getInt("levels"), 9);

    // The frozen harvester stands on in the field: the complete panel stays alone.
    runFor(3);
    EXPECT_EQ(engine.store().getInt("Coin"), coins + 1000);
    EXPECT_FALSE(live("Harvester/JobHud/parentfillbar"));
    EXPECT_TRUE(drawn("OutcomeCanvas/CompletePanel"));
}

TEST_F(Harvester, AFullBarWaitsForTheHarvesterToBeBackInTheField) {
    openHarvest();
    // Filled by hand on the road: two seconds pass without completion, since the check for a full
    // bar runs while the harvester stays in the field.
    harvesting().Fillbar->setFillAmount(1);
    runFor(2);
    EXPECT_FALSE(completed());
    const int coins = engine.store().getInt("Coin");
    harvester().setPosition(object(patch(8, 0)).position() * Vec3(1, 0, 1) + Vec3(0, 0.2f, 0));
    const int frames = stepUntil([&] { return completed(); }, 90);
    ASSERT_GT(frames, 0);
    // The lower bound shows that the entry itself doesn't complete the level; a stay does, after
    // nearly a second.
    EXPECT_GE(frames, 55);
    EXPECT_EQ(engine.store().getInt("Coin"), coins + 1000);
}

TEST_F(Harvester, LeavingAnyVolumeInLevel8HidesTheBarAndRaisesTheCutter) {
    openHarvest();
    GameObject& plain = scene().createObject("PlainVolume");
    auto& box = plain.addComponent<BoxCollider>();
    box.setTrigger(true);
    box.setSize(Vec3(8, 4, 8));
    // Centred 12 units from the road point and 8 deep, the volume spans 8 to 16 along z, which
    // leaves the road point outside.
    plain.setPosition(road() + Vec3(0, 1.5f, 12));
    moveTo(road() + Vec3(0, 0, 12));
    // Switched on by hand so that the exit has something to hide; the volume carries no tag that
    // would show it.
    harvesting().parentfillbar->setActive(true);
    moveTo(road());
    EXPECT_EQ(state("Harvester/front"), "harvestFront");
    EXPECT_FALSE(live("Harvester/JobHud/parentfillbar"));

    // Out of an untagged volume while still in the field: the next stay undoes the exit.
    plain.setPosition(object(patch(8, 5)).position());
    moveTo(patch(8, 5));
    ASSERT_EQ(state("Harvester/front"), "harvestFrontDown");
    // Moving the volume rather than the harvester gives an exit while the harvester is still in
    // the field.
    plain.setPosition(road() + Vec3(0, 1.5f, 12));
    step(3);
    EXPECT_EQ(state("Harvester/front"), "harvestFrontDown");
    EXPECT_TRUE(barShown());
}

TEST_F(Harvester, OutsideLevel8TheFieldChangesNothingButMarkersStillVanish) {
    openLevel(2, 0);
    step(2);
    // The harvester and level 8's field are forced on inside level 2, so what holds the cutting
    // back is the level being played.
    object("Harvester").setActive(true);
    object("Levels/Level8").setActive(true);
    step();
    harvester().setRotation(quatFromEulerDegrees(Vec3(0, 90, 0)));
    moveTo(patch(8, 0));
    EXPECT_FLOAT_EQ(fill(), 0.f);
    EXPECT_TRUE(component<BoxCollider>(patch(8, 0)).enabled());
    EXPECT_NE(state("Harvester/front"), "harvestFrontDown");
    EXPECT_FLOAT_EQ(body().linearDrag(), 0.01f);
    EXPECT_FALSE(barShown());
    moveTo(wheat(9));
    EXPECT_TRUE(component<MeshRenderer>(wheat(9)).enabled());
    EXPECT_TRUE(component<BoxCollider>(wheat(9)).enabled());
    moveTo(road());
    EXPECT_NE(state("Harvester/front"), "harvestFront");

    // The count is compared with a reading taken just before, as the sound may already have played
    // in this level.
    const int chimes = sound("ParticlesClick").playCount();
    GameObject& arrows = object("Levels/Level2/Arrows");
    moveTo(arrows.position() + Vec3(0, 0, 22));
    EXPECT_FALSE(arrows.activeSelf());
    EXPECT_EQ(sound("ParticlesClick").playCount(), chimes + 1);

    const int clicks = sound("click").playCount();
    GameObject& vfx = scene().createObject("Marker");
    vfx.setTag("vfx");
    vfx.addComponent<BoxCollider>().setTrigger(true);
    vfx.setPosition(road() + Vec3(0, 1.5f, 20));
    step();
    moveTo(road() + Vec3(0, 0, 20));
    EXPECT_FALSE(vfx.activeSelf());
    EXPECT_EQ(sound("click").playCount(), clicks + 1);
}

TEST_F(Harvester, Level9ParksTheHarvesterWithItsCutterDownAndReelTurning) {
    openLevel(9, 1);
    step(2);
    // Level 9 works with another harvester object, and the shared instance has to point at it
    // while the level 8 one stays off.
    EXPECT_EQ(Harvesting::Intance.get(), &component<Harvesting>("HarvesyBody"));
    GameObject& parked = object("HarvesyBody");
    EXPECT_TRUE(parked.activeInHierarchy());
    EXPECT_FALSE(live("Harvester"));
    const Vec3 d = parked.position() - object("Levels/Level9/L9harvestposs").position();
    EXPECT_LT(glm::length(d), 1e-3f);
    // A kinematic body and a disabled controller together keep it parked: neither forces nor its
    // own driving code move it.
    EXPECT_TRUE(parked.getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(parked.getComponent<VehicleController>()->enabled());
    EXPECT_EQ(state("HarvesyBody/front"), "harvestFrontDown");
    EXPECT_TRUE(component<Animator>("HarvesyBody/front/WheelRoundsycle").enabled());
    EXPECT_TRUE(live("HarvesyBody/MudEffect"));
    EXPECT_TRUE(live("trollypossForwheat"));
    EXPECT_FALSE(camera().firstPerson());
    // The parked harvester is never the vehicle driven: the camera stays on the tractor.
    step();
    ASSERT_NE(camera().target(), nullptr);
    EXPECT_EQ(&camera().target()->object(), &playerScript::Instance.get()->object());
}

TEST_F(Harvester, Level9UnloadsThroughThePipeForNineSeconds) {
    openLevel(9, 0);
    step(2);
    GameObject& tractor = playerScript::Instance.get()->object();
    put(tractor, object("Levels/Level9/Unload").position());
    EXPECT_EQ(state("HarvesyBody/cropThroughPipe"), "harvestCropThrough");
    EXPECT_TRUE(live("HarvesyBody/cropThroughPipe/cropthrougEffect"));
    // The stream lasts 9 s; 0.1 s more lets the pipe's swing back begin before the check.
    runFor(9.1);
    EXPECT_EQ(state("HarvesyBody/cropThroughPipe"), "harvestCropThroughOff");
    EXPECT_FALSE(live("HarvesyBody/cropThroughPipe/cropthrougEffect"));
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// Where the unloading pipe's spout points from its pivot, in the harvester's own axes.
Vec3 spoutWay(const GameObject& harvester, const GameObject& pipe, const GameObject& tube) {
    const Vec3 out = tube.position() - pipe.position();
    return glm::normalize(glm::inverse(harvester.rotation()) * out);
}

// Folded, the pipe lies back along the harvester's left; unloading, it swings out over the
// trolley at its left and stays out while the grain pours, then folds back.
TEST_F(Harvester, Level9sPipeSwingsOutOverTheTrolleyWhileItUnloadsAndBackAfter) {
    openLevel(9, 0);
    step(2);
    const GameObject& h = object("HarvesyBody");
    const GameObject& pipe = object("HarvesyBody/cropThroughPipe");
    const GameObject& tube = object("HarvesyBody/cropThroughPipe/Tube");
    EXPECT_LT(spoutWay(h, pipe, tube).z, -0.99f);
    put(playerScript::Instance.get()->object(), object("Levels/Level9/Unload").position());
    runFor(1.6);  // its swing takes 1.5 s
    EXPECT_LT(spoutWay(h, pipe, tube).x, -0.99f);
    runFor(7);
    EXPECT_LT(spoutWay(h, pipe, tube).x, -0.99f);
    runFor(1.5 + 0.5);
    EXPECT_LT(spoutWay(h, pipe, tube).z, -0.99f);
}

}  // namespace
}  // namespace fw::test
