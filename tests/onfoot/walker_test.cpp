/*
 * Drives the on-foot part of the game from outside: a test opens a level, sets the walker's object
 * down in a trigger zone, steps frames and reads which objects and components went on or off.
 * Timed sequences are pinned to the frame, at 60 frames a second: step until the sign that the
 * sequence began, run to one frame short of its end, check that the end has not come, then step
 * once more. Those tests catch the start with stepUntil, because moveInto runs three frames and
 * would blur the count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "onfoot/AimControllerForPerson.h"
#include "onfoot_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"

namespace fw::test {
namespace {

class Walking : public OnFootFixture {
  protected:
    // Dereferences the registered instance, so a level must be open before this or fill() is
    // called.
    AimControllerForPerson& script() const { return *AimControllerForPerson::Instance.get(); }
    float fill() const { return script().Fillbar->fillAmount(); }
    std::string patch(int i) const {
        return "Levels/Level4/SprayField/Patches/land" + std::to_string(i);
    }
    // These paths are std::string so that a name can be appended with +. kWalker is a plain char
    // pointer, which is why the tests wrap the suffix in std::string there.
    const std::string field = "Levels/Level4/SprayField/effecton";
    const std::string front = "Levels/Level1/ShowroomFront/";
};

TEST_F(Walking, TheWalkerRegistersItself) {
    openLevel(1, 0);
    step();
    ASSERT_TRUE(AimControllerForPerson::Instance);
    EXPECT_EQ(&script().object(), &object(kWalker));
    // The figure has to be a different object from the one carrying the script: boarding hides the
    // figure, and the walker's own object must not go off with it.
    EXPECT_NE(script().MainPlayer, &object(kWalker));
}

// The counterpart of boarding in level 1: the same zone must leave itself, the figure and the
// boarding camera as they were, and do no more than offer the button.
TEST_F(Walking, OutsideLevel1TheBoardingZoneOnlyShowsTheDriveButtonWhileStaying) {
    openLevel(4, 1);
    runFor(6);
    object("Levels/Level1").setActive(true);  // the zone's own level is off in level 4
    moveInto(kWalker, "Levels/Level1/DriveTrackTor");
    EXPECT_TRUE(live("Levels/Level1/DriveTrackTor"));
    // activeSelf reads the button's own flag, so the check does not depend on whether the canvas
    // above it is on.
    EXPECT_TRUE(object("TpcCanvas/drivebutton").activeSelf());
    EXPECT_TRUE(live("L3Oblects/L3Oblects3/MainPlayer"));
    EXPECT_FALSE(object("Levels/Level1/Tcam/Tcam0").activeSelf());
}

// Vehicle index 2 picks the climbing figure numbered 2 but the tractor named Tractor3, since the
// figures count from 0 and the tractors from 1.
TEST_F(Walking, BoardingInLevel1RunsOnceAndHandsOverAfterFourSeconds) {
    openLevel(1, 2);
    runFor(30);  // past the opening
    // Taken before boarding, so that one more play at the end shows the sequence ran once.
    const int music = sound("Music/Music0").playCount();
    // Multiplying by (1, 0, 1) drops the zone's height and keeps x and z, which puts the walker on
    // the ground below the zone's centre.
    object(kWalker).setPosition(object("Levels/Level1/DriveTrackTor").position() * Vec3(1, 0, 1));
    ASSERT_GT(stepUntil([&] { return !object("Levels/Level1/DriveTrackTor").activeSelf(); }, 5), 0);
    EXPECT_TRUE(live("Levels/Level1/Tcam/Tcam0"));
    EXPECT_FALSE(live("L3Oblects/L3Oblects3/MainPlayer"));
    EXPECT_FALSE(live("TpcControlls"));
    EXPECT_FALSE(live("TpcCanvas"));
    EXPECT_TRUE(live("L1arrows2"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(object("Levels/Level1/climbingdummyplayeraim/climbingdummyplayeraim" +
                         std::to_string(k))
                      .activeSelf(),
                  k == 2)
            << k;
    // The boarding camera watches the figure climb up to the cab.
    const std::string climber =
        "Levels/Level1/climbingdummyplayeraim/climbingdummyplayeraim2/Climber";
    const float foot = object(climber).position().y;
    // The four seconds are 240 frames, split as 120 + 119 + 1: halfway the climber is over a metre
    // up, at 239 the boarding camera still runs, and frame 240 hands over to the vehicle.
    step(120);
    EXPECT_GT(object(climber).position().y, foot + 1.f);
    step(119);
    EXPECT_FALSE(live("VehicleControls"));
    EXPECT_TRUE(live("Levels/Level1/Tcam/Tcam0"));
    step();
    EXPECT_FALSE(live("Levels/Level1/Tcam/Tcam0"));
    EXPECT_TRUE(live("VehicleControls"));
    EXPECT_TRUE(live("VehicleCamera"));
    EXPECT_TRUE(live("VehicleCanvas"));
    EXPECT_TRUE(live("Tractors/Tractor3"));
    // The figure that climbed aboard is the driver now: no one is left standing outside.
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(
            live("Levels/Level1/climbingdummyplayeraim/climbingdummyplayeraim" + std::to_string(k)))
            << k;
    EXPECT_FALSE(live("L3Oblects/L3Oblects3/MainPlayer"));
    EXPECT_FLOAT_EQ(camera().ChaseCameraDistance, 8.5f);
    EXPECT_FLOAT_EQ(camera().ChaseCameraHeight, 2.f);
    EXPECT_EQ(sound("Music/Music0").playCount(), music + 1);
    EXPECT_FALSE(object("BikeLevel1/Motorbike/animatedBikePlayer").activeSelf());
    // The zone is gone: walking back in starts nothing.
    moveTo(kWalker, Vec3(-230, 0.05f, -36));
    // Coming from well outside makes this a fresh arrival. The five seconds after it outlast the
    // four of a boarding, so a second one would have shown in the play count.
    moveInto(kWalker, "Levels/Level1/DriveTrackTor");
    runFor(5);
    EXPECT_EQ(sound("Music/Music0").playCount(), music + 1);
}

// Index 7 matches none of the four figures or tractors, so none may come on, yet the controls and
// the chase camera must still arrive or the player would be left with nothing to steer.
TEST_F(Walking, AVehicleIndexOutsideTheRangeStillHandsOverTheRig) {
    openLevel(1, 7);
    runFor(30);
    moveInto(kWalker, "Levels/Level1/DriveTrackTor");
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(object("Levels/Level1/climbingdummyplayeraim/climbingdummyplayeraim" +
                            std::to_string(k))
                         .activeSelf())
            << k;
    // A tenth over the four seconds is enough here, as this test checks the result and not the
    // exact frame.
    runFor(4.1);
    EXPECT_TRUE(live("VehicleControls"));
    EXPECT_FLOAT_EQ(camera().ChaseCameraDistance, 8.5f);
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(object("Tractors/Tractor" + std::to_string(k)).activeSelf()) << k;
}

TEST_F(Walking, TheShowroomGateOpensAgainAtEveryStayStep) {
    openLevel(1, 0);
    runFor(1);
    moveInto(kWalker, front + "ShowGate");
    EXPECT_TRUE(animating(front + "showroomgate1"));
    EXPECT_TRUE(animating(front + "showroomgate2"));
    EXPECT_TRUE(live(front + "Vehicles"));
    // Undone by hand while the walker stands inside. There is no new entry, so only the handling
    // of a stay can bring both back.
    component<Animator>(front + "showroomgate1").setEnabled(false);
    object(front + "Vehicles").setActive(false);
    // Three frames are 50 ms, which hold at least two physics steps of 20 ms.
    step(3);
    EXPECT_TRUE(animating(front + "showroomgate1"));
    EXPECT_TRUE(live(front + "Vehicles"));
}

TEST_F(Walking, TheCounterShowsTheSellerForThreeSecondsThenTheVehicleChoice) {
    openLevel(1, 0);
    runFor(1);
    object(kWalker).setPosition(object(front + "VehicleSelectionPanel").position() * Vec3(1, 0, 1));
    ASSERT_GT(
        stepUntil([&] { return !object(kWalker + std::string("/MainPlayer")).activeSelf(); }, 5),
        0);
    EXPECT_TRUE(live(front + "DummyPlayerForAnimation"));
    EXPECT_FALSE(object(front + "Entrance").activeSelf());
    EXPECT_FALSE(object(kBike).activeSelf());
    EXPECT_TRUE(animating(front + "seller"));
    step(179);
    EXPECT_FALSE(object("ShowroomCanvas/VehicleShowPanel").activeSelf());
    step();
    EXPECT_TRUE(live("ShowroomCanvas/VehicleShowPanel"));
    EXPECT_TRUE(object(kWalker + std::string("/MainPlayer")).activeSelf());
    EXPECT_FALSE(object(front + "DummyPlayerForAnimation").activeSelf());
}

TEST_F(Walking, SprayingTriggersDoNothingOutsideLevel4) {
    openLevel(2, 0);
    runFor(1);
    // Level 4's objects are off in level 2. Without this the triggers could not fire at all and
    // the test would pass without trying the level check.
    object("Levels/Level4").setActive(true);
    moveInto(kWalker, field);
    moveInto(kWalker, patch(0));
    EXPECT_FALSE(object(kWalker + std::string("/JobHud/parentfillbar")).activeSelf());
    EXPECT_FLOAT_EQ(fill(), 0.f);
}

class Spraying : public Walking {
  protected:
    // Runs before each spraying test on a fresh fixture, so no fill or used patch carries over
    // from one to the next.
    void SetUp() override {
        openLevel(4, 0);
        runFor(6);
    }
};

TEST_F(Spraying, PickingUpTheMachinePutsTheCharacterAtTheFieldAfterTwoSeconds) {
    object(kWalker).setPosition(object("Levels/Level4/pickSprayMachine").position());
    ASSERT_GT(stepUntil([&] { return live("Overlays/BlackScreen"); }, 5), 0);
    EXPECT_FALSE(object("Levels/Level4/pickSprayMachine").activeSelf());
    step(119);
    EXPECT_FALSE(object(kWalker + std::string("/SprayMachine")).activeSelf());
    step();
    EXPECT_TRUE(live(kWalker + std::string("/SprayMachine")));
    EXPECT_FALSE(live("Overlays/BlackScreen"));
    EXPECT_TRUE(live("TpcControlls"));
    const Vec3 at = object("Levels/Level4/FeildPoss").position();
    // Only x and z are compared, with 20 cm of slack; the height is left to the physics.
    EXPECT_NEAR(object(kWalker).position().x, at.x, 0.2f);
    EXPECT_NEAR(object(kWalker).position().z, at.z, 0.2f);
}

// A key held after a turn keeps moving the walker the same way on screen: the camera does not
// swing round behind the walker as it turns to walk left, so "left" stays the screen's left.
TEST_F(Spraying, AKeyHeldAfterATurnKeepsMovingTheWalkerTheSameWayOnScreen) {
    object(kWalker).setPosition(object("Levels/Level4/pickSprayMachine").position());
    ASSERT_GT(stepUntil([&] { return live(kWalker + std::string("/SprayMachine")); }, 300), 0);
    ASSERT_TRUE(live("TpcControlls"));
    object("TpcCanvas").setActive(true);  // as the drop at the store leaves the on-foot rig
    step();
    const GameObject& cam = object("TpcCanvas/TpcCamera");
    const GameObject& walker = object(kWalker);
    // Yaw is 0 looking along +z and 90 looking along +x.
    auto yawDegrees = [&] { return glm::degrees(std::atan2(cam.forward().x, cam.forward().z)); };
    // An axis keeps its value until it is set again, like a held key, so it is set once and then
    // frames run.
    engine.input().setAxis("moveY", 1);  // away from the camera
    runFor(1);
    const float before = yawDegrees();
    engine.input().setAxis("moveY", 0);
    engine.input().setAxis("moveX", -1);  // left
    runFor(0.5);                          // the walker has turned to face the screen's left
    Vec3 last = walker.position();
    for (int f = 0; f < framesFor(3); f += 6) {
        step(6);  // a tenth of a second: physics steps at 50 Hz, so not every frame moves it
        // The camera's forward turned a quarter and laid flat: forward (0, 0, 1) gives right (1,
        // 0, 0).
        SCOPED_TRACE(f);
        // How it moved, in the screen's axes: straight to the left.
        const Vec3 right = glm::normalize(Vec3(cam.forward().z, 0.f, -cam.forward().x));
        const Vec3 moved = walker.position() - last;
        last = walker.position();
        // A walker that stood still would give a zero vector here, whose normal is not a number,
        // and the comparison below would fail as it should.
        const Vec3 flat = glm::normalize(Vec3(moved.x, 0.f, moved.z));
        // The cosine of 5 degrees is about 0.996, so the path may stray at most that far from the
        // screen's left.
        EXPECT_GT(glm::dot(flat, -right), std::cos(glm::radians(5.f)));
        EXPECT_NEAR(yawDegrees(), before, 1.f);
    }
    engine.input().setAxis("moveX", 0);
}

TEST_F(Spraying, FifteenPatchesFillTheBarThenItRestartsAtATenth) {
    moveInto(kWalker, field);
    EXPECT_TRUE(live(kWalker + std::string("/JobHud/parentfillbar")));
    for (int i = 0; i < 14; ++i) {
        moveInto(kWalker, patch(i));
        EXPECT_TRUE(component<MeshRenderer>(patch(i)).enabled()) << i;
        // With its collider off, a sprayed patch cannot be entered again and counted twice.
        EXPECT_FALSE(component<BoxCollider>(patch(i)).enabled()) << i;
    }
    // Fourteen patches make 0.98, or 0.07 each. The fifteenth would bring 1.05, past full, which
    // completes the job and sets the bar back to 0.1.
    EXPECT_NEAR(fill(), 0.98f, 1e-4f);
    EXPECT_FALSE(live("VehicleCanvas/Instructions"));
    object(kWalker).setPosition(object(patch(14)).position() * Vec3(1, 0, 1));
    ASSERT_GT(stepUntil([&] { return live("VehicleCanvas/Instructions"); }, 5), 0);
    EXPECT_FLOAT_EQ(fill(), 0.1f);
    EXPECT_FALSE(script().Fillbar->enabled());
    EXPECT_FALSE(object(kWalker + std::string("/JobHud/parentfillbar")).activeSelf());
    EXPECT_FALSE(live("TpcControlls"));
    // The instructions stay for 300 frames, five seconds, with the walking controls off. Only then
    // do the finish point and the controls appear.
    step(299);
    EXPECT_FALSE(object("Levels/Level4/Finishpoint").activeSelf());
    step();
    EXPECT_TRUE(live("Levels/Level4/Finishpoint"));
    EXPECT_TRUE(live("TpcControlls"));
    EXPECT_FALSE(live("VehicleCanvas/Instructions"));
}

// The bar is filled by hand and the walker enters the field, not a patch: completion depends on
// the fill alone, whichever spraying trigger is touched.
TEST_F(Spraying, AFullBarCompletesOnAnyEntry) {
    script().Fillbar->setFillAmount(1);
    moveInto(kWalker, field);
    EXPECT_TRUE(live("VehicleCanvas/Instructions"));
    EXPECT_FLOAT_EQ(fill(), 0.1f);
}

TEST_F(Spraying, TheFinishCompletesTheLevelFourSecondsLater) {
    object("Levels/Level4/Finishpoint").setActive(true);
    object(kWalker).setPosition(object("Levels/Level4/Finishpoint").position());
    ASSERT_GT(stepUntil([&] { return !object("Levels/Level4/Finishpoint").activeSelf(); }, 5), 0);
    EXPECT_TRUE(live("trainsounds/trainsounds1"));
    EXPECT_TRUE(live("L3Oblects/L3Oblects7"));
    EXPECT_FALSE(sound("Music/Music0").isPlaying());
    // 30 + 209 + 1 frames make the 240 of four seconds, with the grass already moving at the half
    // second.
    step(30);
    EXPECT_TRUE(animating("GrassL4"));
    step(209);
    EXPECT_FALSE(object("OutcomeCanvas/CompletePanel").activeSelf());
    EXPECT_TRUE(live("L3Oblects/L3Oblects7"));
    step();
    EXPECT_TRUE(object("OutcomeCanvas/CompletePanel").activeSelf());
    EXPECT_FALSE(live("L3Oblects/L3Oblects7"));
}

TEST_F(Spraying, AFailZoneShowsTheOnFootFailPanel) {
    object("TpcCanvas").setActive(true);  // the on-foot screen, as after the store drop
    step();
    // Empty beforehand, so the text read below must come from the pond.
    EXPECT_EQ(text("TpcCanvas/failPanel/Box/Reason"), "");
    moveInto(kWalker, "Levels/Level4/Pond");
    EXPECT_TRUE(object("TpcCanvas/failPanel").activeSelf());
    EXPECT_EQ(text("TpcCanvas/failPanel/Box/Reason"), "You went into the pond");
}

}  // namespace
}  // namespace fw::test
