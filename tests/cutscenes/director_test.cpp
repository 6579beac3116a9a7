/*
 * Checks what the cut-scene director does to the real gameplay scene, level by level. A test opens
 * a level with a chosen vehicle, which sets the frame count to 0, then steps to an exact frame and
 * reads which objects are active, which camera wins the view and where things stand. Frame 1 runs
 * the start steps, so whatever a test arranges between opening and that frame is what those steps
 * find. Overlay coverage is worked out from the UI layout for several screen sizes, with no window
 * of those sizes needed.
 */
#include <gtest/gtest.h>

#include "cutscene_fixture.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"

namespace fw::test {
namespace {

class Director : public CutSceneFixture {
  protected:
    // Every cut-scene object and overlay the openings may show.
    std::vector<std::string> shots() const {
        std::vector<std::string> out = {"Overlays/BlackScreen", "Overlays/whiteScreen",
                                        "VehicleCanvas/Instructions", "bikeInstructions"};
        // Adds StartScenes/StartScenes0 to StartScenes/StartScenes4, so a level without a cut
        // scene can be checked against every opening shot at once.
        for (int i = 0; i < 5; ++i) out.push_back("StartScenes/StartScenes" + std::to_string(i));
        return out;
    }
};

// Screens the game is played on: desktop, small and large windows, phones either way up.
const std::vector<std::pair<int, int>> kScreens = {{1280, 720},  {640, 360}, {844, 390},
                                                   {1920, 1080}, {390, 844}, {720, 1280}};

// While any of it can be seen, a full-screen overlay covers every pixel of every screen.
void expectWholeScreen(const GameObject& overlay) {
    // A hidden or fully faded overlay passes without being measured, so a caller that needs proof
    // it was ever visible must check that itself. The overlay must carry an Image, because the
    // pointer is used unchecked.
    if (!overlay.activeInHierarchy() || overlay.getComponent<Image>()->fadedOut()) return;
    for (const auto& [w, h] : kScreens) {
        // The half pixel of slack on each edge absorbs rounding in the layout's scaling. At
        // 1280x720 the right edge may lie at 1279.5 but not further in.
        const ScreenRect r = UiLayout(w, h).rectOf(overlay);
        EXPECT_LE(r.x0, 0.5f) << overlay.path() << " at " << w << "x" << h;
        EXPECT_LE(r.y0, 0.5f) << overlay.path() << " at " << w << "x" << h;
        EXPECT_GE(r.x1, w - 0.5f) << overlay.path() << " at " << w << "x" << h;
        EXPECT_GE(r.y1, h - 0.5f) << overlay.path() << " at " << w << "x" << h;
    }
}

TEST_F(Director, TheLevel1FlashesCoverTheWholeScreenAtEverySizeAndFadeWithinASecond) {
    open(1, 0);
    const GameObject& white = object("Overlays/whiteScreen");
    const GameObject& black = object("Overlays/BlackScreen");
    int seenWhite = 0;
    // 18 s is 1080 frames, enough to take in both flashes. Stepping one frame at a time measures
    // the overlays in every frame, not just at the ends.
    for (int f = 1; f <= frames(18); ++f) {
        toFrame(f);
        expectWholeScreen(white);
        expectWholeScreen(black);
        if (white.activeInHierarchy() && !white.getComponent<Image>()->fadedOut()) ++seenWhite;
    }
    // Two flashes (at 2.7 s and 13.9 s), each gone within a second so the shot under it shows.
    EXPECT_GT(seenWhite, 2 * frames(0.5));
    EXPECT_LT(seenWhite, 2 * frames(1));
}

TEST_F(Director, TheOnFootOverlaysCoverTheWholeScreenAtEverySize) {
    open(4, 0);
    toFrame(1);
    // An object is active in the hierarchy only if its parents are, so the parent goes on before
    // either overlay is tried.
    object("TpcOverlays").setActive(true);
    for (const char* path :
         {"TpcOverlays/TPCcanvaswhitescreenON", "TpcOverlays/TPCcanvasblackscreenoff"}) {
        SCOPED_TRACE(path);
        object(path).setActive(true);
        ASSERT_TRUE(live(path));
        for (int f = 0; f < frames(1.5); ++f) {
            expectWholeScreen(object(path));
            // Steps the scene without moving the fixture's frame count, so a later toFrame in this
            // test would land later than its number says.
            step();
        }
        object(path).setActive(false);
    }
}

TEST_F(Director, EveryLevelOpensWithTheEnvironmentOnAndTheDirectorRegistered) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Rotates the vehicle with the level: level 1 takes vehicle 1, level 4 takes 0 and level
        // 10 takes 2.
        open(level, level % 4);
        EXPECT_FALSE(active("env"));
        toFrame(1);
        EXPECT_TRUE(live("env"));
        EXPECT_EQ(CutSceneController::Instance.get(), &director());
    }
}

TEST_F(Director, Levels3And9And10ShowNoCutSceneAndTheirOpeningIsOverAtOnce) {
    for (int level : {3, 9, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        open(level, 0);
        toFrame(1);
        for (const auto& path : shots()) EXPECT_FALSE(live(path)) << path;
        // Searching backwards from position 0 can match only at the start of the path, so this
        // says the view is not from a StartScenes camera.
        EXPECT_EQ(viewCamera().rfind("StartScenes", 0), std::string::npos);

        // A second opening shows what the first did: the camera and controls go off, and
        // nothing is left running that could switch anything later.
        object("VehicleCamera").setActive(true);
        object("VehicleControls").setActive(true);
        director().load();
        EXPECT_FALSE(active("VehicleCamera"));
        EXPECT_FALSE(active("VehicleControls"));
        // The camera is put on by hand and the controls stay off, so a leftover step that flips
        // either one would show by frame 1800. The frame count carries on through the second
        // load().
        object("VehicleCamera").setActive(true);
        toFrame(frames(30));
        EXPECT_TRUE(active("VehicleCamera"));
        EXPECT_FALSE(active("VehicleControls"));
        for (const auto& path : shots()) EXPECT_FALSE(live(path)) << path;
    }
}

TEST_F(Director, OtherLevelsSwitchTheVehicleCameraAndControlsOffAtTheStart) {
    for (int level : {1, 2, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        open(level, 0);
        toFrame(1);
        EXPECT_FALSE(active("VehicleControls"));
        // Only the plain vehicle openings bring the camera straight back.
        EXPECT_EQ(active("VehicleCamera"), level >= 4);
    }
}

TEST_F(Director, Level8PutsTheHarvesterAtItsStartWhateverTractorWasChosen) {
    for (int vehicle = 0; vehicle < 4; ++vehicle) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        open(8, vehicle);
        toFrame(1);
        // The chosen tractor must be off as well, not only the other three.
        for (int v = 0; v < 4; ++v) EXPECT_FALSE(controller().tractorOf(v)->activeSelf()) << v;
        GameObject& harvester = object("Harvester");
        GameObject& mark = object("L8poss");
        EXPECT_TRUE(harvester.activeInHierarchy());
        EXPECT_NEAR(glm::distance(harvester.position(), mark.position()), 0.f, 1e-4f);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(harvester.rotation(), mark.rotation())), 1.f, 1e-5f);
        EXPECT_FLOAT_EQ(chase().ChaseCameraHeight, 3.f);
        EXPECT_FLOAT_EQ(chase().ChaseCameraDistance, 13.5f);
        // The harvester is driven after the instructions, 7 s in.
        EXPECT_TRUE(live("VehicleCanvas/Instructions"));
        // Frame 420 is the last one before the 7 s wait ends, and frame 421 is the one in which it
        // does. Checking both pins the change to a single frame.
        toFrame(1 + frames(7) - 1);
        EXPECT_FALSE(active("VehicleControls"));
        toFrame(1 + frames(7));
        EXPECT_TRUE(active("VehicleControls"));
        EXPECT_FALSE(live("VehicleCanvas/Instructions"));
        EXPECT_EQ(viewCamera(), "VehicleCamera");
    }
}

TEST_F(Director, Level2ShowsItsFarmingPropsAndTheEventSystemFromTheFirstFrame) {
    open(2, 0);
    // Switched off before the start steps, so finding it on afterwards proves that they did it.
    object("VehicleEventSystem").setActive(false);
    toFrame(1);
    EXPECT_TRUE(live("farmingObjects/farmingObjects0"));
    EXPECT_FALSE(active("DriveCollider"));
    EXPECT_TRUE(active("VehicleEventSystem"));
}

TEST_F(Director, Level1HidesTheFarmingPropsAndOtherLevelsLeaveThemAsPlaced) {
    open(1, 0);
    toFrame(1);
    EXPECT_FALSE(active("farmingObjects/farmingObjects0"));
    EXPECT_TRUE(active("DriveCollider"));
    // Opening again sets the frame count back to 0. Without that, toFrame(1) would not step at
    // all.
    open(5, 0);
    toFrame(1);
    EXPECT_TRUE(active("farmingObjects/farmingObjects0"));
}

TEST_F(Director, Level9ShowsTheParkedHarvester) {
    for (int level : {8, 9}) {
        open(level, 1);
        toFrame(1);
        EXPECT_EQ(live("HarvesyBody"), level == 9) << level;
    }
}

TEST_F(Director, TheCutSceneObjectsAreThereAsLongAsTheSequencesNeedThem) {
    open(2, 0);  // before the first frame: as the scene places them
    const CutSceneController& d = director();
    EXPECT_EQ(d.StartScenes.size(), 5u);
    EXPECT_GE(d.MidScenes.size(), 7u);
    EXPECT_GE(d.EndScenes.size(), 9u);
    EXPECT_EQ(d.TracktorSlideScene.size(), 4u);
    EXPECT_EQ(d.trainsounds.size(), 2u);
    EXPECT_GE(d.L3Oblects.size(), 8u);
    EXPECT_GE(d.poss.size(), 1u);
    EXPECT_EQ(d.trolly.size(), 4u);
    EXPECT_EQ(d.borrys.size(), 4u);
    for (auto* list : {&d.StartScenes, &d.MidScenes, &d.EndScenes, &d.TracktorSlideScene}) {
        for (GameObject* shot : *list) {
            SCOPED_TRACE(shot->path());
            EXPECT_FALSE(shot->activeSelf());  // shown only when a sequence switches it on
            auto* cam = shot->getComponentInChildren<Camera>();
            ASSERT_NE(cam, nullptr);
            // The view goes to the live camera with the highest priority, so a shot must rank
            // strictly above both gameplay cameras to be seen while they are on.
            EXPECT_GT(cam->priority, component<Camera>("VehicleCamera").priority);
            EXPECT_GT(cam->priority, component<Camera>("bikeCamere").priority);
            EXPECT_NE(shot->getComponent<Animator>(), nullptr);
        }
    }
    for (GameObject* s : d.trainsounds) {
        auto* a = s->getComponent<AudioSource>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->clip, Clip::Train);
        EXPECT_TRUE(a->loop);
        EXPECT_TRUE(a->playOnAwake);
    }
    EXPECT_NE(d.InstructionText, nullptr);
}

TEST_F(Director, ACutSceneCameraMovesAlongItsPathWhileItIsShown) {
    open(2, 0);
    toFrame(1);
    EXPECT_EQ(viewCamera(), "StartScenes/StartScenes3/Arm/Cam");
    GameObject& cam = object("StartScenes/StartScenes3/Arm/Cam");
    const Vec3 before = cam.position();
    toFrame(frames(2));
    EXPECT_GT(glm::distance(cam.position(), before), 1.f);
    // The same camera still holds the view, so the distance was covered within one shot and not by
    // a cut to another.
    EXPECT_EQ(viewCamera(), "StartScenes/StartScenes3/Arm/Cam");
}

}  // namespace
}  // namespace fw::test
