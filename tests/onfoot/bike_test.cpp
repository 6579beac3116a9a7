/*
 * Puts the level 1 bike into one trigger zone after another and checks what each sets off: gates,
 * a middle scene, markers, getting off, failing. Riding lets the opening run out before each of
 * its tests, so those begin with the bike handed over. Where timing matters, a test sets the
 * bike's position itself and steps until the zone's first effect, and its later frame counts start
 * from that frame.
 */
#include <gtest/gtest.h>

#include "onfoot/AnimatorController.h"
#include "onfoot_fixture.h"

namespace fw::test {
namespace {

class Riding : public OnFootFixture {
  protected:
    void SetUp() override {
        openLevel(1, 1);
        runFor(18);  // the opening hands the bike over after 17.6 s
    }
    // Ends in a slash, so object names are appended straight to it.
    const std::string level = "Levels/Level1/";
};

TEST_F(Riding, TheBikeRegistersItselfOnItsBody) {
    // An assert, not an expect: it ends the test before the next line would dereference an empty
    // Instance.
    ASSERT_TRUE(AnimatorController::Instance);
    EXPECT_EQ(&AnimatorController::Instance.get()->object(), &object(kBike));
}

TEST_F(Riding, AGateOpensWhileInsideAndOnlyItsFirstLeafClosesOnLeaving) {
    moveInto(kBike, level + "BikeGates/GateZone", 6);
    EXPECT_TRUE(animating(level + "BikeGates/Gate"));
    EXPECT_TRUE(animating(level + "BikeGates/Gate1"));
    // Entering had already turned this leaf on, so it is switched off by hand while the bike is
    // still inside; only a stay can turn it on again.
    component<Animator>(level + "BikeGates/Gate").setEnabled(false);
    step(3);
    EXPECT_TRUE(animating(level + "BikeGates/Gate"));  // again at each stay step
    moveTo(kBike, object(level + "BikeGates/GateZone").position() + Vec3(-10, -1.3f, 0));
    EXPECT_FALSE(animating(level + "BikeGates/Gate"));
    EXPECT_TRUE(animating(level + "BikeGates/Gate1"));
}

TEST_F(Riding, TheSecondGatePairWorksTheSameWay) {
    // Case matters in these paths: Gate1 is the zone ridden into, gate1 and gate2 are the leaves.
    moveInto(kBike, level + "Gates/Gate1", 6);
    EXPECT_TRUE(animating(level + "Gates/gate1"));
    EXPECT_TRUE(animating(level + "Gates/gate2"));
    moveTo(kBike, object(level + "Gates/Gate1").position() + Vec3(-12, -1.3f, 0));
    EXPECT_FALSE(animating(level + "Gates/gate1"));
    EXPECT_TRUE(animating(level + "Gates/gate2"));
}

TEST_F(Riding, AimTStopsTheBikeForTheMiddleSceneThenFreesIt) {
    // The product keeps x and z and drops the height, so a zone at (5, 1.5, 7) would put the bike
    // at (5, 0.2, 7), just above zero height.
    object(kBike).setPosition(object(level + "AimTZone").position() * Vec3(1, 0, 1) +
                              Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return bikeBody().isKinematic(); }, 5), 0);
    EXPECT_FALSE(object(level + "AimTZone").activeSelf());
    EXPECT_TRUE(live(level + "AimT"));
    EXPECT_TRUE(animating(level + "AimT"));
    EXPECT_FALSE(live("bikeControlsss"));
    step(4);
    EXPECT_TRUE(live("MidScenes/MidScenes0"));
    // The limit is 490 frames: eight seconds at 60 frames a second and ten frames of slack.
    ASSERT_GT(stepUntil([&] { return !bikeBody().isKinematic(); }, 8 * 60 + 10), 0);
    EXPECT_TRUE(live("bikeControlsss"));
    EXPECT_TRUE(live("bikeCamere"));
}

TEST_F(Riding, PudinaShowsItsMarkerForTenSecondsWithoutHoldingOthersUp) {
    moveInto(kBike, level + "Pudina");
    EXPECT_TRUE(live(level + "PudinaCube"));
    moveInto(kBike, level + "vfx");
    EXPECT_FALSE(object(level + "vfx").activeSelf());
    // The marker's time runs from entering Pudina, so the frames spent reaching vfx count as well.
    // At 9.5 s it must still show; 0.6 s more makes at least 10.1 s.
    runFor(9.5);
    EXPECT_TRUE(live(level + "PudinaCube"));
    runFor(0.6);
    EXPECT_FALSE(live(level + "PudinaCube"));
}

TEST_F(Riding, ArrowsVanishWithTheClick) {
    const int clicks = sound("ParticlesClick").playCount();
    // The bike goes 22 units along x from the arrows' origin, so their trigger has to reach that
    // far.
    const Vec3 end = object(level + "L1arrows").position() + Vec3(22, 0.2f, 0);
    moveTo(kBike, end);
    EXPECT_FALSE(object(level + "L1arrows").activeSelf());
    EXPECT_EQ(sound("ParticlesClick").playCount(), clicks + 1);
}

TEST_F(Riding, GettingOffHandsTheRigOverAtOnceAndFadesForThreeSeconds) {
    object(kBike).setPosition(object(level + "BikeToTCP").position() * Vec3(1, 0, 1) +
                              Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return !object(level + "BikeToTCP").activeSelf(); }, 5), 0);
    EXPECT_TRUE(bikeBody().isKinematic());
    EXPECT_FALSE(live("bikeCanvas"));
    EXPECT_FALSE(live("bikeCamere"));
    EXPECT_TRUE(live("TpcCanvas"));
    EXPECT_TRUE(live("TpcControlls"));
    EXPECT_TRUE(live("TpcEventSystem"));
    EXPECT_FALSE(live(kBike + std::string("/Rider")));
    EXPECT_FALSE(live(level + "L1arrows"));
    EXPECT_TRUE(live("TpcOverlays/TPCcanvasblackscreenoff"));
    // With the next single step this makes 120 frames, two seconds after the zone was hit; the
    // figure must not appear a frame sooner.
    step(119);
    EXPECT_FALSE(live(kBike + std::string("/animatedBikePlayer")));
    step();
    EXPECT_TRUE(live(kBike + std::string("/animatedBikePlayer")));
    EXPECT_TRUE(live("TpcOverlays/TPCcanvaswhitescreenON"));
    EXPECT_FALSE(live("TpcOverlays/TPCcanvasblackscreenoff"));
    // The white screen lasts 65 + 1 = 66 frames, so the whole fade takes 120 + 66 = 186 frames,
    // about 3.1 s.
    step(65);
    EXPECT_TRUE(live("TpcOverlays/TPCcanvaswhitescreenON"));
    step();
    EXPECT_FALSE(live("TpcOverlays/TPCcanvaswhitescreenON"));
    EXPECT_TRUE(live("TpcArrows"));
    EXPECT_FALSE(live("BikeLevel1/BikeSounds"));
    // With the screen clear the walker is the only figure: none on the bike, none beside it.
    EXPECT_FALSE(live(kBike + std::string("/animatedBikePlayer")));
    EXPECT_FALSE(live(kBike + std::string("/Rider")));
    EXPECT_TRUE(live("L3Oblects/L3Oblects3/MainPlayer"));
    runFor(20);
    EXPECT_FALSE(live(kBike + std::string("/animatedBikePlayer")));
    // The Drive button puts the dismount figure away, and it stays away.
    object("TpcCanvas/drivebutton").setActive(true);
    // The button was shown just before, so finding it off is this call's doing. The figure was
    // already hidden, so its check is that the call does not bring it back.
    controller().Drivebutton();
    EXPECT_FALSE(object("TpcCanvas/drivebutton").activeSelf());
    EXPECT_FALSE(object(kBike + std::string("/animatedBikePlayer")).activeSelf());
}

TEST_F(Riding, AFailZoneShowsTheFailPanelAndStopsTheBikeSound) {
    moveInto(kBike, level + "Pond");
    EXPECT_TRUE(drawn("OutcomeCanvas/failPanel"));  // over the riding screen
    EXPECT_TRUE(drawn("OutcomeCanvas/failPanel/Box/Reason"));
    // The reason ties the panel to this zone.
    EXPECT_EQ(text("OutcomeCanvas/failPanel/Box/Reason"), "You went into the pond");
    EXPECT_FALSE(object("BikeLevel1/BikeSounds").activeSelf());
}

// Kept apart from Riding, whose SetUp would run 18 s of the wait under test before the throttle is
// held.
class RidingFromTheStart : public OnFootFixture {};

// Throttle held from the start of level 1: the bike waits through the train scenes and the
// instructions, and rides once the riding controls are up.
TEST_F(RidingFromTheStart, HeldThrottleWaitsForTheRidingControls) {
    openLevel(1, 1);
    engine.input().setAxis("throttle", 1);
    const Vec3 start = object(kBike).position();
    auto ridden = [&] {
        const Vec3 d = object(kBike).position() - start;
        return glm::length(Vec2(d.x, d.z));  // it settles onto the ground meanwhile
    };
    // The controls must come up between 25 and 30 s. The lower bound matters: if they were up at
    // once, the distance check below would prove nothing.
    ASSERT_GT(stepUntil([&] { return live("bikeControlsss"); }, framesFor(30)), framesFor(25));
    EXPECT_LT(ridden(), 0.05f);
    // The throttle is still held from the start, so the bike must move off without fresh input.
    runFor(2);
    EXPECT_GT(ridden(), 2.f);
}

}  // namespace
}  // namespace fw::test
