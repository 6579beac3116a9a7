#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tractor_fixture.h"

namespace fw::test {
namespace {

class Contacts : public TractorFixture {
  protected:
    // Drives the tractor into a solid object: it is put right against it, touching.
    int touch(const std::string& path, const std::function<bool()>& started) {
        // The tractor is placed at the object's position, 0.2 higher, without any driving.
        // `started` then has ten frames to become true; -1 means it did not, which is why callers
        // assert a result above 0.
        tractor().setPosition(object(path).position() + Vec3(0, 0.2f, 0));
        return stepUntil(started, 10);
    }
};

TEST_F(Contacts, TheStoreGateTakesThirteenSecondsInAnyLevel) {
    openLevel(6, 1);
    runFor(8);  // the opening gives the controls back after 7 s
    ASSERT_GT(touch("Levels/Level6/StoreYard/StoreGate", [&] { return body().isKinematic(); }), 0);
    EXPECT_FALSE(object("Levels/Level6/StoreYard/StoreGate").activeSelf());
    // activeSelf() is asked because Level4 itself is off while level 6 is played, so live() would
    // be false even with this object switched on.
    EXPECT_TRUE(object("Levels/Level4/L3dropthings").activeSelf());
    EXPECT_FALSE(live("VehicleControls"));
    EXPECT_TRUE(live("L3Oblects/L3Oblects0"));
    // The waits add up to 13 s, or 780 frames; 779 stop one short, with the controls still off.
    step(779);  // 5 + 2 + 2 + 2 + 2 s
    EXPECT_FALSE(live("VehicleControls"));
    step();
    EXPECT_TRUE(live("VehicleControls"));
    EXPECT_TRUE(live("VehicleCamera"));
    EXPECT_FALSE(body().isKinematic());
}

TEST_F(Contacts, HitchingInLevel4TakesSevenSecondsAndEndsInFirstPerson) {
    openLevel(4, 1);
    runFor(5);
    ASSERT_GT(touch("Levels/Level4/Station", [&] { return live("Overlays/BlackScreen"); }), 0);
    EXPECT_FALSE(live("VehicleControls"));
    step(60);
    EXPECT_FALSE(live("VehicleCamera"));
    // Vehicles count from 0 and tractor names from 1, so vehicle 1 is Tractor2 and only k == 1 may
    // have its trolley on.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(object("Tractors/Tractor" + std::to_string(k + 1) + "/trolly").activeSelf(),
                  k == 1)
            << k;
    const Vec3 hitch = object("L3Oblects/L3Oblects2").position();
    EXPECT_NEAR(tractor().position().x, hitch.x, 0.5f);
    EXPECT_NEAR(tractor().position().z, hitch.z, 0.5f);
    // The hitched trolley is the one behind the tractor, standing where the waiting one stood.
    const Vec3 hitched = object("Tractors/Tractor2/trolly").position();
    EXPECT_NEAR(glm::distance(hitched, object("Levels/Level4/dummtTrolly").position()), 0.f, 0.6f);
    // With the 60 frames above this makes 180, so the controls are back 3 s into the sequence
    // while the waiting trolley still stands.
    step(120);
    EXPECT_TRUE(camera().firstPerson());
    EXPECT_TRUE(live("VehicleControls"));
    EXPECT_TRUE(live("Levels/Level4/L3arrows2"));
    EXPECT_FALSE(live("Levels/Level4/L3arrows1"));
    EXPECT_TRUE(live("Levels/Level4/dummtTrolly"));
    // 180 + 239 = 419 frames, one short of the 7 s (420 frames) at which the waiting trolley goes.
    step(239);
    EXPECT_TRUE(live("Levels/Level4/dummtTrolly"));
    step();
    EXPECT_FALSE(live("Levels/Level4/dummtTrolly"));
    // The station stays: it is still there to be touched again.
    EXPECT_TRUE(live("Levels/Level4/Station"));
}

// Level 4's one violet light stands over the trolley waiting to be hitched, the goal, and goes
// with it once it is hitched; the station under it shows none of its own.
TEST_F(Contacts, Level4sLightStandsOverTheWaitingTrolleyAndGoesWithIt) {
    openLevel(4, 0);
    runFor(5);
    EXPECT_TRUE(live("Levels/Level4/dummtTrolly/Marker"));
    EXPECT_FALSE(live("Levels/Level4/Station/Marker"));
    ASSERT_GT(touch("Levels/Level4/Station", [&] { return live("Overlays/BlackScreen"); }), 0);
    EXPECT_GT(stepUntil([&] { return !live("Levels/Level4/dummtTrolly/Marker"); }, framesFor(10)),
              0);
    EXPECT_FALSE(live("Levels/Level4/Station/Marker"));
}

TEST_F(Contacts, TheStoreDropInLevel4PutsThePlayerOnFootAndEndsTheTractorsRuns) {
    openLevel(4, 0);
    runFor(5);
    ASSERT_GT(touch("Levels/Level4/Station", [&] { return live("Overlays/BlackScreen"); }), 0);
    step(70);  // the trolley is hitched; the scene is not over
    // The goods ride on the hitched trolley until the drop.
    auto goodsDrawn = [&] {
        // A live trolley does not prove that its load shows, so a sack's renderer is checked as
        // well.
        return live("Tractors/Tractor1/trolly") &&
               component<MeshRenderer>("Tractors/Tractor1/trolly/borrys/Sack0").enabled();
    };
    EXPECT_TRUE(goodsDrawn());
    moveTo("Levels/Level4/DropStoreThings");
    step();
    EXPECT_FALSE(goodsDrawn());
    EXPECT_FALSE(object("Levels/Level4/DropStoreThings").activeSelf());
    EXPECT_TRUE(body().isKinematic());
    EXPECT_TRUE(live("TpcControlls"));
    EXPECT_TRUE(live("L3Oblects/L3Oblects3"));
    EXPECT_FALSE(live("VehicleCamera"));
    // The hitching run was stopped: it never gives the tractor back its camera.
    runFor(8);
    // Eight more seconds outlast the seven of the hitching run, so had it gone on, the camera
    // would be back and the waiting trolley gone by now.
    EXPECT_FALSE(live("VehicleCamera"));
    EXPECT_FALSE(camera().firstPerson());
    EXPECT_TRUE(live("Levels/Level4/dummtTrolly"));
}

TEST_F(Contacts, RefuellingInLevel5Takes11AndAHalfSeconds) {
    openLevel(5, 2);
    runFor(8);
    ASSERT_GT(touch("Levels/Level5/Station", [&] { return body().isKinematic(); }), 0);
    EXPECT_FALSE(object("Levels/Level5/Station").activeSelf());
    EXPECT_TRUE(live("FuelHud/fuelgage"));
    EXPECT_FALSE(live("FuelHud/fuelicon"));
    EXPECT_TRUE(live("MidScenes/MidScenes2"));
    // 11.5 s are 690 frames: the finish is still off after 689 and on after the next.
    step(689);
    EXPECT_FALSE(object("Levels/Level5/L5Finish").activeSelf());
    step();
    EXPECT_TRUE(live("Levels/Level5/L5Finish"));
    EXPECT_TRUE(live("Levels/Level5/L52arrows"));
    EXPECT_FALSE(live("FuelHud/fuelgage"));
    EXPECT_FALSE(body().isKinematic());
}

TEST_F(Contacts, WoodLoadingInLevel6TakesSixAndAHalfSeconds) {
    openLevel(6, 3);
    runFor(8);
    ASSERT_GT(touch("Levels/Level6/Station", [&] { return body().isKinematic(); }), 0);
    EXPECT_TRUE(live("Levels/Level6/L6finish"));
    EXPECT_TRUE(live("Levels/Level6/L62arrows"));
    // At 300 frames (5 s) the wood is on and the tractor is released, but the controls come back
    // only at 300 + 89 + 1 = 390 frames, which is 6.5 s.
    step(300);
    EXPECT_TRUE(live("Tractors/Tractor4/woods/woods0"));
    EXPECT_TRUE(object("Tractors/Tractor4/trolly").activeSelf());
    EXPECT_FALSE(object("Tractors/Tractor4/trolly/borrys").activeSelf());
    EXPECT_FLOAT_EQ(camera().ChaseCameraDistance, 14);
    EXPECT_FLOAT_EQ(camera().ChaseCameraHeight, 2.5f);
    EXPECT_FALSE(body().isKinematic());
    step(89);
    EXPECT_FALSE(live("VehicleControls"));
    step();
    EXPECT_TRUE(live("VehicleControls"));
}

TEST_F(Contacts, TheSheepAppearAtOnceInLevel10) {
    openLevel(10, 0);
    step();
    // The sheep themselves mark the contact, since this station does not leave the tractor
    // kinematic as those of levels 5 to 7 do.
    ASSERT_GT(touch("Levels/Level10/Station", [&] { return live("Levels/Level10/sheeps"); }), 0);
    EXPECT_TRUE(live("L10"));
    EXPECT_TRUE(live("Levels/Level10/L102arrows"));
    EXPECT_FALSE(live("Levels/Level10/L101arrows"));
    EXPECT_FALSE(body().isKinematic());
}

// Timed contact sequences, stage by stage: which objects are switched on from each stage's
// start to its end, checked two frames inside both ends so that an order or a wait that is off
// shows.
TEST_F(Contacts, TimedSequencesSwitchTheirObjectsStageByStage) {
    struct Stage {
        double until;       // seconds after the touch
        const char* shown;  // one '1' or '0' per object of the case
    };
    struct Case {
        const char* name;
        int level;
        const char* station;
        std::vector<std::string> objects;
        std::vector<Stage> stages;
    };
    // Each digit belongs to the object at the same place in `objects`, and a stage starts where
    // the one before it ends. In the gate case {7, "01000"} means that from 5 to 7 s only the
    // black screen is on.
    const Case cases[] = {
        {"store gate: 5 + 2 + 2 + 2 + 2 s",
         6,
         "Levels/Level6/StoreYard/StoreGate",
         {"L3Oblects/L3Oblects0", "Overlays/BlackScreen", "L3Oblects/L3Oblects5",
          "L3Oblects/L3Oblects6", "VehicleControls"},
         {{5, "10000"}, {7, "01000"}, {9, "00100"}, {11, "00010"}, {13, "01000"}, {15, "00001"}}},
        {"level 7's harvest: 5 + 1.2 + 5 s",
         7,
         "Levels/Level7/Station",
         {"MidScenes/MidScenes5", "Overlays/BlackScreen", "Harvester",
          "Tractors/Tractor2/finishparticles", "MidScenes/MidScenes6", "Levels/Level7/L7finish"},
         {{5, "100000"}, {6.2, "010000"}, {11.2, "001110"}, {13, "001001"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLevel(c.level, 1);
        runFor(8);
        ASSERT_GT(touch(c.station, [&] { return body().isKinematic(); }), 0);
        // The frame counter has already moved past the contact frame when touch() returns, hence
        // the 1 taken off.
        const uint64_t touched = engine.time().frameCount() - 1;  // the frame of the contact
        double from = 0;
        for (const Stage& st : c.stages) {
            // For the gate's first stage, 0 to 5 s, the checks fall 2 and 298 frames after the
            // contact.
            for (double t : {from + 2 * kFrame, st.until - 2 * kFrame}) {
                // Steps to an absolute frame counted from the contact, so rounding does not add up
                // over the stages. The first check needs one step: the counter stands at touched +
                // 1 and the target is touched + 2.
                step(int(touched + uint64_t(std::lround(t / kFrame)) - engine.time().frameCount()));
                SCOPED_TRACE("at " + std::to_string(t) + " s");
                for (size_t i = 0; i < c.objects.size(); ++i)
                    EXPECT_EQ(object(c.objects[i]).activeSelf(), st.shown[i] == '1')
                        << c.objects[i];
            }
            from = st.until;
        }
    }
}

TEST_F(Contacts, AStationOutsideItsLevelsDoesNothing) {
    openLevel(9, 0);
    step();
    // Level 10 is off while level 9 is played; without this its station could not be touched at
    // all and the test would prove nothing.
    object("Levels/Level10").setActive(true);
    // The condition never holds, so all ten frames run and a reaction has time to show; the -1
    // returned is expected and ignored.
    touch("Levels/Level10/Station", [] { return false; });
    EXPECT_FALSE(object("Levels/Level10/sheeps").activeSelf());
    EXPECT_TRUE(object("Levels/Level10/Station").activeSelf());
}

}  // namespace
}  // namespace fw::test
