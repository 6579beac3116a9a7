/*
 * These tests pin down the moment in level 1 when the player gets a tractor: the presentation that
 * follows the counter's Drive button, and the switch from walking to driving. Each test starts
 * from the same staged counter scene, notes the current frame as its zero, triggers the controller
 * by a button press or a direct call, then moves to chosen frames and checks which objects,
 * cameras, sounds and controls are on. Vehicles count from 0 but the tractor objects and materials
 * from 1, so vehicle 2 goes with Tractor3.
 */
#include <gtest/gtest.h>

#include "cutscene_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "tractor/playerScript.h"

namespace fw::test {
namespace {

class Handover : public CutSceneFixture {
  protected:
    // Level 1 after the ride: on foot, at the showroom counter, the presentation panel up.
    void atTheCounter(int vehicle) {
        open(1, vehicle);
        // The scene runs for 30 s before the canvases are switched by hand, so no test has to ride
        // the bike or walk to the counter.
        toFrame(1 + frames(30));
        object("bikeCanvas").setActive(false);
        object("TpcCanvas").setActive(true);
        object("TpcControlls").setActive(true);
        object("ShowroomCanvas/VehicleShowPanel").setActive(true);
    }
};

TEST_F(Handover, ThePresentationOfVehicle2FlashesShowsItsSceneAndBringsTheTractor) {
    atTheCounter(2);
    ASSERT_FALSE(active("Tractors/Tractor3"));  // hidden when the ride began
    // The fail panel goes up and the body is frozen first, so the checks after the press prove
    // that the press changed them and not that they began that way.
    object("OutcomeCanvas/failPanel").setActive(true);
    auto& body = component<Rigidbody>("Tractors/Tractor3");
    body.setKinematic(true);
    const int clicks = sound("click").playCount();
    const int t0 = frame();
    ASSERT_TRUE(press("ShowroomCanvas/VehicleShowPanel/Drive"));
    EXPECT_EQ(sound("click").playCount(), clicks + 1);
    EXPECT_FALSE(active("ShowroomCanvas/VehicleShowPanel"));
    EXPECT_TRUE(live("VehicleCanvas"));
    EXPECT_FALSE(active("OutcomeCanvas/failPanel"));
    EXPECT_FALSE(body.isKinematic());

    const std::string black = "TpcOverlays/TPCcanvasblackscreenoff";
    const std::string white = "TpcOverlays/TPCcanvaswhitescreenON";
    const std::string slide = "TracktorSlideScene/TracktorSlideScene2";
    // Every frame is checked, so a change that comes a single frame early or late fails. The 8 s
    // run past the end of the second flash at 7.5 s.
    for (int f = t0; f <= t0 + frames(8); ++f) {
        toFrame(f);
        const int t = f - t0;
        SCOPED_TRACE("frame " + std::to_string(t) + " after the press");
        EXPECT_TRUE(live("TpcControlls"));
        // Two flashes: one at once, one as the tractor comes, each 1 s black then 1 s white.
        const bool first = t < frames(2), second = t >= frames(5.5) && t < frames(7.5);
        // Time since the current flash began. At 6 s it is 0.5 s, so black is due; at 7 s it is
        // 1.5 s, so white. Between the flashes it is negative, at 3 s for instance -2.5 s, which
        // is why both checks also ask for first or second.
        const int into = first ? t : t - frames(5.5);
        EXPECT_EQ(live(black), (first || second) && into < frames(1));
        EXPECT_EQ(live(white), (first || second) && into >= frames(1));
        EXPECT_EQ(live(slide), t >= frames(0.5) && t < frames(5.5));
        EXPECT_EQ(active("Tractors/Tractor3"), t >= frames(5.5));
        for (int k : {0, 1, 3})
            EXPECT_FALSE(live("TracktorSlideScene/TracktorSlideScene" + std::to_string(k)));
    }
    // The name must not begin with the slide scene's path: by now the view has left the slide.
    EXPECT_EQ(viewCamera().rfind("TracktorSlideScene", 0), std::string::npos);
}

TEST_F(Handover, ThePresentationShowsTheChosenVehiclesSceneAndTractor) {
    for (int vehicle : {0, 1, 3}) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        atTheCounter(vehicle);
        const int t0 = frame();
        controller().driveORpanelOff();
        // The first frame the slide is due, so a late one fails. That it doesn't come early is
        // covered frame by frame for vehicle 2 above.
        toFrame(t0 + frames(0.5));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(live("TracktorSlideScene/TracktorSlideScene" + std::to_string(k)),
                      k == vehicle);
        EXPECT_EQ(viewCamera(),
                  "TracktorSlideScene/TracktorSlideScene" + std::to_string(vehicle) + "/Arm/Cam");
        toFrame(t0 + frames(5.5));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(controller().tractorOf(k)->activeSelf(), k == vehicle);
    }
}

TEST_F(Handover, AVehicleIndexOutsideTheFourGetsOnlyTheFlash) {
    // Valid indexes run from 0 to 3.
    atTheCounter(6);
    const int t0 = frame();
    controller().driveORpanelOff();
    EXPECT_TRUE(live("TpcOverlays/TPCcanvasblackscreenoff"));
    // Well past 7.5 s, when a normal presentation has ended, so a slide or tractor left on would
    // still be seen.
    toFrame(t0 + frames(10));
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(live("TracktorSlideScene/TracktorSlideScene" + std::to_string(k)));
        EXPECT_FALSE(controller().tractorOf(k)->activeSelf());
    }
    // The player must be left able to walk, with no overlay stuck on the screen.
    EXPECT_TRUE(live("TpcControlls"));
    EXPECT_FALSE(live("TpcOverlays/TPCcanvaswhitescreenON"));
}

// The walking controls the presentation takes come back at its end only to a player still on
// foot: one who boarded meanwhile, by the boarding zone or the Drive button, keeps driving.
TEST_F(Handover, APlayerWhoBoardsDuringThePresentationKeepsTheDrivingRig) {
    struct Case {
        int vehicle;
        bool byButton;
    };
    // Vehicle 0 has to board through the zone because Drivebutton ignores it; vehicle 1 is the one
    // that the button serves.
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE("vehicle " + std::to_string(c.vehicle));
        atTheCounter(c.vehicle);
        const int t0 = frame();
        ASSERT_TRUE(press("ShowroomCanvas/VehicleShowPanel/Drive"));
        // Boarding falls after the first flash, while the slide is up and before the tractor comes
        // at 5.5 s.
        toFrame(t0 + frames(2.5));
        if (c.byButton) {
            controller().Drivebutton();
        } else {
            const Vec3 zone = object("Levels/Level1/DriveTrackTor").position();
            // The walker is put straight into the boarding zone, and the zone going inactive
            // within three frames confirms that boarding took place.
            object("L3Oblects/L3Oblects3").setPosition(Vec3(zone.x, 0.2f, zone.z));
            toFrame(frame() + 3);
            ASSERT_FALSE(object("Levels/Level1/DriveTrackTor").activeSelf());
        }
        const int boarded = frame();
        // Six seconds from boarding reach about 8.5 s after the press, beyond the end of the
        // presentation, where the walking controls would otherwise return.
        for (int f = boarded; f <= boarded + frames(6); ++f) {
            toFrame(f);
            SCOPED_TRACE("frame " + std::to_string(f - t0) + " after the press");
            EXPECT_FALSE(live("TpcControlls"));
        }
        EXPECT_TRUE(live("VehicleControls"));
        EXPECT_TRUE(active(c.byButton ? "Tractors/Tractor2" : "Tractors/Tractor1"));
    }
}

// The presentation plays with the walking stick up: the horn and the control scheme's button,
// driving controls both, are neither drawn nor pressable until the player is at the wheel.
TEST_F(Handover, TheDrivingButtonsWaitForTheWheelWhileTheWalkingStickShows) {
    atTheCounter(1);
    const int t0 = frame();
    ASSERT_TRUE(press("ShowroomCanvas/VehicleShowPanel/Drive"));
    const char* buttons[] = {"VehicleCanvas/HornButton", "VehicleCanvas/ControlButton"};
    // True only when the object, its button, its image and its label are all up.
    auto shown = [&](const std::string& b) {
        return live(b) && component<Button>(b).usable() && component<Image>(b).isLive() &&
               component<Text>(b + "/Label").isLive();
    };
    for (int f = t0 + 1; f <= t0 + frames(8); ++f) {
        toFrame(f);
        SCOPED_TRACE("frame " + std::to_string(f - t0) + " after the press");
        ASSERT_TRUE(live("TpcControlls"));
        ASSERT_TRUE(live("VehicleCanvas"));
        for (const char* b : buttons) EXPECT_FALSE(shown(b)) << b;
    }
    // Either horn may sound, so the two counts are added. The total is taken before the refused
    // press, so ending at one more also shows that the refused press made no sound.
    const int horns = sound("Horn/Horn0").playCount() + sound("Horn/Horn1").playCount();
    EXPECT_FALSE(press("VehicleCanvas/HornButton"));
    controller().Drivebutton();
    step();
    for (const char* b : buttons) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(press("VehicleCanvas/HornButton"));
    EXPECT_EQ(sound("Horn/Horn0").playCount() + sound("Horn/Horn1").playCount(), horns + 1);
}

// The panel at the counter pictures the tractor that comes with the choice, in its colour.
TEST_F(Handover, TheYourTractorPanelShowsTheChosenTractorInItsColour) {
    const std::string pictures = "ShowroomCanvas/VehicleShowPanel/Picture/Pictures";
    for (int vehicle = 0; vehicle < 4; ++vehicle) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        atTheCounter(vehicle);
        step();
        // The tractor's body is painted in its mesh; its paint is named as the material
        // "tractorK" that the panel's colours follow.
        const Material* paint = scene().findMaterial("tractor" + std::to_string(vehicle + 1));
        // Pictures count from 0 and materials from 1: vehicle 2 is compared as Pictures2 against
        // tractor3.
        ASSERT_NE(paint, nullptr);
        for (int k = 0; k < 4; ++k) {
            const std::string picture = pictures + std::to_string(k);
            EXPECT_EQ(live(picture), k == vehicle) << k;
            if (k != vehicle) continue;
            for (const char* part : {"Bonnet", "Chassis", "RearWheel", "FrontWheel", "Cab"})
                EXPECT_TRUE(drawn(picture + "/" + part)) << part;
            EXPECT_EQ(component<Image>(picture + "/Bonnet").color, paint->color);
            EXPECT_EQ(component<Image>(picture + "/Chassis").color, paint->color);
        }
    }
}

TEST_F(Handover, DriveButtonDoesNothingForVehicles0And2And3) {
    for (int vehicle : {0, 2, 3}) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        atTheCounter(vehicle);
        // The click count must stay the same too: for these vehicles the button gives no sound as
        // well as no switch.
        const int clicks = sound("click").playCount();
        controller().Drivebutton();
        EXPECT_EQ(sound("click").playCount(), clicks);
        EXPECT_TRUE(active("DriveCube"));
        EXPECT_TRUE(active("BikeLevel1/Motorbike"));
        EXPECT_FALSE(active("VehicleCamera"));
        EXPECT_FALSE(active("VehicleControls"));
        EXPECT_TRUE(active("TpcControlls"));
    }
}

TEST_F(Handover, DriveButtonForVehicle1SwitchesFromWalkingToDriving) {
    atTheCounter(1);
    const int clicks = sound("click").playCount();
    // Called without the presentation before it, so the switch to driving doesn't depend on the
    // slide having played.
    controller().Drivebutton();
    EXPECT_EQ(sound("click").playCount(), clicks + 1);
    EXPECT_FALSE(active("DriveCube"));
    EXPECT_FALSE(active("BikeLevel1/Motorbike"));
    EXPECT_TRUE(active("VehicleCamera"));
    EXPECT_TRUE(active("VehicleControls"));
    EXPECT_FALSE(active("TpcControlls"));
    // The walker is at the wheel now, not standing beside the tractor.
    EXPECT_FALSE(live("L3Oblects/L3Oblects3/MainPlayer"));
}

}  // namespace
}  // namespace fw::test
