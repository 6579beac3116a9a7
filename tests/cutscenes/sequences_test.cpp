/*
 * Follows the timed sequences of the cut-scene director frame by frame: the openings of the
 * levels, the middle scene of the ride, the switch to the harvester and the delayed train sound. A
 * test opens a level, steps to a computed frame and checks which objects are live there. Where
 * exact timing matters, it looks at the frame before a switch as well as at the switch itself,
 * which pins the change to a single frame. Several tests first set objects by hand, so that a
 * change, or the lack of one, can be seen.
 */
#include <gtest/gtest.h>

#include "cutscene_fixture.h"
#include "platform/physics/rigidbody.h"

namespace fw::test {
namespace {

class Sequences : public CutSceneFixture {
  protected:
    // The frame by which each step of an opening has run, counted from the start frame.
    static int after(std::initializer_list<double> waits) {
        // Starts at 1 because the first wait begins in frame 1. Each wait is rounded to frames by
        // itself and then added: {2.7, 11} gives 1 + 162 + 660 = 823.
        int f = 1;
        for (double w : waits) f += frames(w);
        return f;
    }
    bool playing(const std::string& path) const {
        // The live check comes first, so the sound itself is only asked about when its object is
        // on.
        return live(path) && component<AudioSource>(path).isPlaying();
    }
    bool bikeRigLive() const {
        return live("bikeCamere") && live("bikeCanvas") && live("bikeEventSystem") &&
               live("BikeLevel1");
    }
};

TEST_F(Sequences, Level1OpensWithTheTrainsThenHandsOverToTheBike) {
    open(1, 2);
    toFrame(1);
    EXPECT_TRUE(live("Trains/Train0"));
    EXPECT_TRUE(live("Trains/Train1"));
    EXPECT_TRUE(playing("trainsounds/trainsounds1"));
    EXPECT_EQ(viewCamera(), "StartScenes/StartScenes0/Arm/Cam");
    EXPECT_FALSE(live("VehicleCamera"));

    // Frame 163. The scene must still be there in frame 162 and be gone in this one.
    const int second = after({2.7});
    toFrame(second - 1);
    EXPECT_TRUE(live("StartScenes/StartScenes0"));
    toFrame(second);
    EXPECT_FALSE(live("StartScenes/StartScenes0"));
    EXPECT_TRUE(live("StartScenes/StartScenes1"));
    EXPECT_TRUE(live("Overlays/whiteScreen"));
    EXPECT_FALSE(live("trainsounds/trainsounds1"));
    EXPECT_FALSE(live("trainsounds/trainsounds0"));
    // The other train is heard 2 s into the second scene.
    toFrame(second + frames(2) - 1);
    EXPECT_FALSE(live("trainsounds/trainsounds0"));
    toFrame(second + frames(2));
    EXPECT_TRUE(playing("trainsounds/trainsounds0"));

    // Frame 823. Black covers the second scene while it is still on, and 12 frames later both give
    // way to the third.
    const int blink = after({2.7, 11});
    toFrame(blink);
    EXPECT_FALSE(live("trainsounds/trainsounds0"));
    EXPECT_TRUE(live("Overlays/BlackScreen"));
    EXPECT_FALSE(live("Overlays/whiteScreen"));
    EXPECT_TRUE(live("StartScenes/StartScenes1"));

    const int third = after({2.7, 11, 0.2});
    toFrame(third);
    EXPECT_FALSE(live("StartScenes/StartScenes1"));
    EXPECT_FALSE(live("Overlays/BlackScreen"));
    EXPECT_TRUE(live("Overlays/whiteScreen"));
    EXPECT_TRUE(live("StartScenes/StartScenes2"));
    EXPECT_TRUE(playing("trainsounds/trainsounds1"));

    // 210 frames after the third scene began at 835, so frame 1045; the last blink of 0.2 s
    // follows.
    toFrame(after({2.7, 11, 0.2, 3.5}));
    EXPECT_TRUE(live("Overlays/BlackScreen"));
    EXPECT_FALSE(live("Overlays/whiteScreen"));

    // 17.6 s after the start the bike rig is on and the chosen tractor is gone.
    const int ride = after({2.7, 11, 0.2, 3.5, 0.2});
    // The steps add up to 1 + 162 + 660 + 12 + 210 + 12 = 1057, the same frame as one wait of 17.6
    // s, so rounding them one by one loses nothing.
    EXPECT_EQ(ride, 1 + frames(17.6));
    toFrame(ride - 1);
    EXPECT_FALSE(live("bikeCanvas"));
    // Tractor names count from 1 and vehicle indices from 0, so vehicle 2 is Tractor3.
    EXPECT_TRUE(active("Tractors/Tractor3"));
    toFrame(ride);
    EXPECT_TRUE(bikeRigLive());
    EXPECT_FALSE(active("Tractors/Tractor3"));
    EXPECT_FALSE(live("Overlays/BlackScreen"));
    EXPECT_FALSE(live("StartScenes/StartScenes2"));
    EXPECT_FALSE(live("trainsounds/trainsounds1"));
    EXPECT_FALSE(active("Trains/Train0"));
    EXPECT_FALSE(active("Trains/Train1"));
    EXPECT_FALSE(component<Animator>("Trains/Train0").enabled());
    EXPECT_FALSE(component<Animator>("Trains/Train1").enabled());
    EXPECT_EQ(viewCamera(), "bikeCamere");

    // The riding controls wait for the 7.5 s of instructions.
    EXPECT_TRUE(live("bikeInstructions"));
    EXPECT_FALSE(live("bikeControlsss"));
    // 450 frames after the ride began at 1057, so frame 1506 is the last with instructions and
    // 1507 the first with controls.
    toFrame(ride + frames(7.5) - 1);
    EXPECT_TRUE(live("bikeInstructions"));
    EXPECT_FALSE(live("bikeControlsss"));
    toFrame(ride + frames(7.5));
    EXPECT_FALSE(live("bikeInstructions"));
    EXPECT_TRUE(live("bikeControlsss"));
    EXPECT_TRUE(bikeRigLive());
    EXPECT_FALSE(live("VehicleCamera"));
    EXPECT_FALSE(live("VehicleControls"));
}

TEST_F(Sequences, Level1WithAVehicleIndexOutsideTheFourLeavesTheBikeRigOff) {
    // 4 is the first index past the four vehicles, which makes it the edge case.
    open(1, 4);
    const int ride = after({2.7, 11, 0.2, 3.5, 0.2});
    toFrame(ride);
    EXPECT_TRUE(live("bikeCamere"));  // switched on before the index is looked at
    EXPECT_FALSE(live("bikeCanvas"));
    EXPECT_FALSE(live("bikeEventSystem"));
    EXPECT_FALSE(live("bikeControlsss"));
    EXPECT_FALSE(active("Trains/Train0"));
    EXPECT_TRUE(live("bikeInstructions"));
    // The instructions run out on the usual schedule, and the riding controls come on although the
    // rest of the rig stayed off.
    toFrame(ride + frames(7.5));
    EXPECT_TRUE(live("bikeControlsss"));
}

TEST_F(Sequences, Level2BlinksTheChosenTractorThenShowsTheInstructionsFor5Seconds) {
    open(2, 1);
    toFrame(1);
    EXPECT_TRUE(live("StartScenes/StartScenes3"));
    EXPECT_TRUE(live("VehicleCanvas"));
    EXPECT_TRUE(playing("trainsounds/trainsounds1"));

    toFrame(after({4.5}));
    EXPECT_FALSE(live("StartScenes/StartScenes3"));
    EXPECT_TRUE(live("Overlays/BlackScreen"));
    toFrame(after({4.5, 2}));
    EXPECT_FALSE(live("Overlays/BlackScreen"));
    EXPECT_TRUE(live("Overlays/whiteScreen"));
    EXPECT_TRUE(live("StartScenes/StartScenes4"));

    // Frame 1 + 270 + 120 + 270 = 661. The camera returns here, but the tractor is hidden in the
    // same frame to start the blink.
    const int fourthEnds = after({4.5, 2, 4.5});
    toFrame(fourthEnds - 1);
    EXPECT_TRUE(live("Tractors/Tractor2"));
    EXPECT_FALSE(live("VehicleCamera"));
    toFrame(fourthEnds);
    EXPECT_FALSE(live("StartScenes/StartScenes4"));
    EXPECT_FALSE(live("Overlays/whiteScreen"));
    EXPECT_TRUE(live("VehicleCamera"));
    // Each of the 12 frames from 661 to 672 is checked, so a tractor that came back early would be
    // caught.
    for (int f = fourthEnds; f < fourthEnds + frames(0.2); ++f) {
        toFrame(f);
        EXPECT_FALSE(active("Tractors/Tractor2")) << f;
    }
    const int shown = fourthEnds + frames(0.2);
    toFrame(shown);
    EXPECT_TRUE(live("Tractors/Tractor2"));
    EXPECT_TRUE(live("VehicleCanvas/Instructions"));
    EXPECT_FALSE(live("VehicleControls"));

    // The 5 s count from the end of the blink at 673, so the controls arrive in frame 973.
    toFrame(shown + frames(5) - 1);
    EXPECT_TRUE(live("VehicleCanvas/Instructions"));
    EXPECT_FALSE(live("VehicleControls"));
    toFrame(shown + frames(5));
    EXPECT_FALSE(live("VehicleCanvas/Instructions"));
    EXPECT_TRUE(live("VehicleControls"));
    EXPECT_FLOAT_EQ(chase().ChaseCameraDistance, 11.f);
    EXPECT_FLOAT_EQ(chase().ChaseCameraHeight, 2.f);
    EXPECT_FALSE(live("trainsounds/trainsounds1"));
    EXPECT_TRUE(sound("Music/Music4").isPlaying());
    EXPECT_EQ(viewCamera(), "VehicleCamera");
}

TEST_F(Sequences, Level2WithAVehicleIndexOutsideTheFourHasNoBlink) {
    open(2, 7);
    const int fourthEnds = after({4.5, 2, 4.5});
    // Without a tractor to blink, the instructions come straight away in frame 661, 12 frames
    // sooner than for a known vehicle, and the controls come 12 frames sooner too.
    toFrame(fourthEnds);
    EXPECT_TRUE(live("VehicleCanvas/Instructions"));
    toFrame(fourthEnds + frames(5));
    EXPECT_TRUE(live("VehicleControls"));
}

// Level 7 among them: over 10.5 s after the start, with the chase view at 9 and 1.5.
TEST_F(Sequences, PlainVehicleOpeningsShowTheInstructionsThenHandOverTheControls) {
    // One row for each opening: how long the instructions stay, the chase view it sets and the
    // music it starts.
    struct Case {
        int level;
        double wait;
        float distance;
        float height;  // < 0: left as the scene has it
        int slot;      // sound slot started, -1 for none
    };
    const Case cases[] = {
        {4, 4.5, 9, -1, 2}, {5, 7, 9, -1, -1}, {6, 7, 9, 2, 4}, {7, 10.5, 9, 1.5f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        open(c.level, 3);
        toFrame(1);
        EXPECT_TRUE(live("VehicleCamera"));
        EXPECT_TRUE(live("VehicleCanvas"));
        EXPECT_TRUE(live("VehicleEventSystem"));
        EXPECT_TRUE(live("VehicleCanvas/Instructions"));
        EXPECT_FALSE(live("VehicleControls"));
        // The test for -1 has to come before the cast, which would turn it into a huge index.
        if (c.slot >= 0) {
            EXPECT_TRUE(controller().Music[size_t(c.slot)]->isPlaying());
        }

        // The chase view as the opening sets it, seen through a fresh run of it: other start
        // steps of the first frame may set their own values after the director's.
        const float height = chase().ChaseCameraHeight;
        // This second run begins right after frame 1, so its wait ends in the same frame as that
        // of the first run and the timing checks below hold for both.
        director().load();
        EXPECT_FLOAT_EQ(chase().ChaseCameraDistance, c.distance);
        EXPECT_FLOAT_EQ(chase().ChaseCameraHeight, c.height < 0 ? height : c.height);

        // Level 4 waits 270 frames and hands over in frame 271, level 7 waits 630 and hands over
        // in frame 631.
        const int end = 1 + frames(c.wait);
        toFrame(end - 1);
        EXPECT_TRUE(live("VehicleCanvas/Instructions"));
        EXPECT_FALSE(live("VehicleControls"));
        EXPECT_FALSE(live("FuelHud/fuelicon"));
        toFrame(end);
        EXPECT_TRUE(live("VehicleControls"));
        // The fuel icon comes on together with the controls, and only in level 5.
        EXPECT_EQ(live("FuelHud/fuelicon"), c.level == 5);
        EXPECT_EQ(viewCamera(), "VehicleCamera");
    }
}

TEST_F(Sequences, MiddleSceneOutsideLevel1OnlyBringsTheBikeCameraAndControlsBack) {
    open(2, 0);
    toFrame(1);
    director().MIDcutScene();
    EXPECT_TRUE(live("bikeCamere"));
    EXPECT_TRUE(live("bikeControlsss"));
    EXPECT_FALSE(live("Overlays/whiteScreen"));
    // Frame 600, 599 frames after the call and so longer than the 8.05 s the middle scene takes in
    // level 1; a shot started by mistake may still have come and gone unseen, but the bike camera
    // must be live.
    toFrame(frames(10));
    EXPECT_FALSE(live("MidScenes/MidScenes0"));
    EXPECT_TRUE(live("bikeCamere"));
}

TEST_F(Sequences, MiddleSceneOfTheRideFlashesShows8SecondsAndFreesTheBike) {
    open(1, 0);
    toFrame(1 + frames(26));  // the opening is over and the ride is on
    auto& body = component<Rigidbody>("BikeLevel1/Motorbike");
    body.setKinematic(true);  // the rider stopped at its marker
    const int start = frame();
    director().MIDcutScene();
    EXPECT_FALSE(live("bikeCamere"));
    EXPECT_FALSE(live("bikeControlsss"));
    EXPECT_TRUE(live("Overlays/whiteScreen"));
    // 0.05 s is 3 frames: the white flash covers the change from the bike's view to the shot.
    toFrame(start + frames(0.05));
    EXPECT_FALSE(live("Overlays/whiteScreen"));
    EXPECT_TRUE(live("MidScenes/MidScenes0"));
    EXPECT_EQ(viewCamera(), "MidScenes/MidScenes0/Arm/Cam");
    toFrame(start + frames(0.05) + frames(8) - 1);
    EXPECT_TRUE(live("MidScenes/MidScenes0"));
    EXPECT_TRUE(body.isKinematic());
    // 3 + 480 frames after the call, the shot goes off, the body is freed, and camera and controls
    // return, all in one frame.
    toFrame(start + frames(0.05) + frames(8));
    EXPECT_FALSE(live("MidScenes/MidScenes0"));
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(live("bikeCamere"));
    EXPECT_TRUE(live("bikeControlsss"));
}

TEST_F(Sequences, HarvestSwitchOutsideLevel7DoesNothing) {
    open(2, 1);
    // Frame 1200, well after the controls were handed over in frame 973.
    toFrame(frames(20));  // after the opening
    const Vec3 before = {chase().ChaseCameraDistance, chase().ChaseCameraHeight, 0};
    // Off by hand, since the harvester switch would turn both on again if it acted in this level.
    object("VehicleCamera").setActive(false);
    object("VehicleControls").setActive(false);
    director().harvestON();
    // 60 more frames, ten times the 0.1 s after which the controls come on in level 7.
    toFrame(frames(21));
    EXPECT_FALSE(active("VehicleCamera"));
    EXPECT_FALSE(active("VehicleControls"));
    EXPECT_TRUE(active("Tractors/Tractor2"));
    EXPECT_FALSE(active("Harvester"));
    EXPECT_EQ(chase().ChaseCameraDistance, before.x);
    EXPECT_EQ(chase().ChaseCameraHeight, before.y);
}

TEST_F(Sequences, HarvestSwitchInLevel7HandsTheDrivingToTheHarvester) {
    // The four known vehicles, and 5 as an index with no tractor, for which camera and controls
    // must stay off.
    for (int vehicle : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        open(7, vehicle);
        // Frame 720 lies after the end of this opening in frame 631, so its own switches cannot be
        // taken for those of harvestON().
        toFrame(frames(12));
        object("VehicleCamera").setActive(false);
        object("VehicleControls").setActive(false);
        const int start = frame();
        director().harvestON();
        const bool known = vehicle < 4;
        EXPECT_EQ(active("VehicleCamera"), known);
        if (known) {
            EXPECT_FALSE(active(controller().tractorOf(vehicle)->path()));
            EXPECT_FLOAT_EQ(chase().ChaseCameraDistance, 13.f);
            EXPECT_FLOAT_EQ(chase().ChaseCameraHeight, 2.5f);
        }
        // With the first tractor the station's sequence has already brought the harvester in.
        EXPECT_EQ(active("Harvester"), known && vehicle != 0);
        // 0.1 s is 6 frames. The camera changes at once, but the controls wait for this delay.
        toFrame(start + frames(0.1) - 1);
        EXPECT_FALSE(active("VehicleControls"));
        toFrame(start + frames(0.1));
        EXPECT_EQ(active("VehicleControls"), known);
    }
}

TEST_F(Sequences, TrainSoundComesTwoSecondsLaterOnlyInLevel1) {
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        open(level, 0);
        // Level 1 takes longest, 25.1 s with its instructions, so after 30 s both openings are
        // over and the sound is only touched by the call below.
        toFrame(1 + frames(30));
        object("trainsounds/trainsounds0").setActive(false);
        const int start = frame();
        director().trainsound();
        toFrame(start + frames(2) - 1);
        EXPECT_FALSE(active("trainsounds/trainsounds0"));
        toFrame(start + frames(2));
        EXPECT_EQ(active("trainsounds/trainsounds0"), level == 1);
    }
}

TEST_F(Sequences, ASecondOpeningRunsBesideTheFirst) {
    open(4, 0);
    // Frame 121, in the middle of an opening that ends in frame 271. The second run starts here
    // and so ends in frame 121 + 270 = 391.
    toFrame(1 + frames(2));
    director().load();  // a fresh run hides the controls and shows the panel again
    EXPECT_FALSE(live("VehicleControls"));
    toFrame(1 + frames(4.5));
    EXPECT_TRUE(live("VehicleControls"));  // the first run ends on time...
    EXPECT_FALSE(live("VehicleCanvas/Instructions"));
    toFrame(1 + frames(2) + frames(4.5) - 1);
    // The first run has already put the controls on, so they are taken away in frame 390 to let
    // the second run's own switch show in 391.
    object("VehicleControls").setActive(false);
    toFrame(1 + frames(2) + frames(4.5));
    EXPECT_TRUE(live("VehicleControls"));  // ...and the second one too
}

}  // namespace
}  // namespace fw::test
