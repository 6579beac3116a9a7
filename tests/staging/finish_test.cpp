#include <gtest/gtest.h>

#include <functional>

#include "staging/FailPassController.h"
#include "tractor/tractor_fixture.h"

namespace fw::test {
namespace {

class Finish : public TractorFixture {};

TEST_F(Finish, AFailZoneFreezesTheTractorAndShowsTheFailPanelOnly) {
    openLevel(5, 0);
    runFor(8);
    moveTo("Levels/Level5/Pond");
    EXPECT_TRUE(live("OutcomeCanvas/failPanel"));
    EXPECT_EQ(text("OutcomeCanvas/failPanel/Box/Reason"), "You went into the pond");
    EXPECT_TRUE(body().isKinematic());
    EXPECT_FALSE(controller().fail);  // not the time-out failure: the countdown goes on
    const std::string before = text("CountdownCanvas/levelTime");
    runFor(2);
    EXPECT_NE(text("CountdownCanvas/levelTime"), before);
}

// The panel names the first fail, the one the player made: the time-out after it changes nothing.
TEST_F(Finish, AFailZoneStaysTheReasonGivenWhenTheTimeRunsOutLater) {
    openLevel(5, 0);
    runFor(8);
    moveTo("Levels/Level5/Pond");
    runFor(280 + 2.1 - 8 + 1);
    EXPECT_TRUE(controller().fail);
    EXPECT_TRUE(live("OutcomeCanvas/failPanel"));
    EXPECT_EQ(text("OutcomeCanvas/failPanel/Box/Reason"), "You went into the pond");
}

// This finish is a waypoint: it disappears, but the body is not frozen, the controls stay and no
// panel has come 10 s later.
TEST_F(Finish, Level2FinishOnlyGoesAway) {
    openLevel(2, 0);
    runFor(17);
    moveTo("Levels/Level2/Finish");
    EXPECT_FALSE(object("Levels/Level2/Finish").activeSelf());
    EXPECT_FALSE(body().isKinematic());
    runFor(10);
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    EXPECT_TRUE(live("VehicleControls"));
}

TEST_F(Finish, Level1IsCompleteSevenPointSixSecondsAfterTheFinish) {
    openLevel(1, 0);
    step();
    object("VehicleCanvas").setActive(true);  // as boarding the tractor does
    // Before the ride begins the chosen tractor still stands in the yard.
    tractor().setPosition(object("Levels/Level1/Finish").position() + Vec3(0, 0.2f, 0));
    const int f = stepUntil([&] { return live("Tractors/Tractor1/finishparticles"); }, 10);
    ASSERT_GT(f, 0);
    EXPECT_FALSE(object("Levels/Level1/Finish").activeSelf());
    EXPECT_TRUE(body().isKinematic());
    // The delays add up to 7.6 s, or 456 frames. After 455 the panel must still be hidden, and the
    // single step below must bring it, so a delay off by one frame either way fails.
    step(455);  // 0.5 + 0.1 + 1.5 + 4 + 1.5 s
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    step();
    EXPECT_TRUE(live("OutcomeCanvas/CompletePanel"));
}

// The standing guide arrows to level 1's finish have no collider, so the camera behind the
// stopped tractor would stand inside one: they are drawn while the player drives, and from the
// moment the end's controls go through the end shot to the complete panel, not at all.
TEST_F(Finish, Level1sArrowsToTheFinishAreGoneForTheEndShot) {
    openLevel(1, 0);
    step();
    object("VehicleCanvas").setActive(true);  // as boarding the tractor does
    object("VehicleControls").setActive(true);
    object("L1arrows2").setActive(true);
    step();
    auto drawnArrows = [&] {
        int n = 0;
        for (const GameObject* a : object("L1arrows2").children())
            if (a->activeInHierarchy() && a->getComponent<MeshRenderer>()->enabled()) ++n;
        return n;
    };
    EXPECT_EQ(drawnArrows(), 6);
    tractor().setPosition(object("Levels/Level1/Finish").position() + Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return !live("VehicleControls"); }, framesFor(3)), 0);
    for (int i = 0; i < framesFor(5.6); ++i) {  // 4 s of the end shot, 1.5 s of black
        step();
        EXPECT_EQ(drawnArrows(), 0) << "frame " << i << " of the end";
    }
    EXPECT_TRUE(live("OutcomeCanvas/CompletePanel"));
    EXPECT_TRUE(live("L1arrows2"));  // hidden, not taken away: the level's scripts never do
}

// The grain poured into level 9's trolley lies on the trolley's bed, and goes with the trolley
// when the ending takes it away: no heap is left in the air beside the tractor.
TEST_F(Finish, Level9sGrainLiesOnItsTrolleyAndGoesWithIt) {
    openLevel(9, 0);
    step();
    std::function<GameObject*(GameObject&)> heapIn = [&](GameObject& o) -> GameObject* {
        if (o.name() == "trollywheat") return &o;
        for (GameObject* c : o.children())
            if (GameObject* h = heapIn(*c)) return h;
        return nullptr;
    };
    GameObject* heap = heapIn(object("Tractors/Tractor1"));
    ASSERT_NE(heap, nullptr);
    auto drawn = [&] {
        return heap->activeInHierarchy() && heap->getComponent<MeshRenderer>()->enabled();
    };
    moveTo("Levels/Level9/Unload", 1);
    runFor(9.2);
    ASSERT_TRUE(drawn());
    const GameObject& bed = object("Tractors/Tractor1/trolly/Bed");
    const Vec3 onBed = bed.worldInverse() * Vec4(heap->position(), 1);
    EXPECT_LT(std::abs(onBed.x), 0.5f);  // the bed is a unit box scaled to the trolley
    EXPECT_LT(std::abs(onBed.z), 0.5f);
    EXPECT_GT(onBed.y, 0.f);  // above the bed's middle, on it

    tractor().setPosition(object("Levels/Level9/L9finish").position() + Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return live("EndScenes/EndScenes5"); }, 10), 0);
    EXPECT_FALSE(live("Tractors/Tractor1/trolly"));
    EXPECT_FALSE(drawn());
}

TEST_F(Finish, Level9EndsWithTheChosenTractorsEndSceneFor17Seconds) {
    openLevel(9, 3);
    step();
    EXPECT_FALSE(object("Levels/Level9/L9finish").activeSelf());
    // The grain stream runs 9 s; only then do the arrows change and the finish appear.
    moveTo("Levels/Level9/Unload", 1);
    ASSERT_GT(stepUntil([&] { return !object("Levels/Level9/Unload").activeSelf(); }, 5), 0);
    EXPECT_TRUE(live("Tractors/Tractor4/trolly/trollywheat"));
    runFor(8.9);
    EXPECT_TRUE(live("Levels/Level9/L91arrows"));
    runFor(0.2);
    EXPECT_TRUE(live("Levels/Level9/L9finish"));
    EXPECT_FALSE(live("Levels/Level9/L91arrows"));
    EXPECT_TRUE(live("Levels/Level9/L92arrows"));

    tractor().setPosition(object("Levels/Level9/L9finish").position() + Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return live("EndScenes/EndScenes8"); }, 10), 0);
    EXPECT_FALSE(live("Tractors/Tractor4/Body"));
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(live("Tractors/Tractor" + std::to_string(k + 1) + "/trolly")) << k;
    EXPECT_TRUE(object("Levels/Level9/L9finish").activeSelf());  // put back for the end scene
    for (int k = 5; k < 8; ++k) EXPECT_FALSE(live("EndScenes/EndScenes" + std::to_string(k)));
    step(1049);
    EXPECT_TRUE(live("EndScenes/EndScenes8"));
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    step();
    EXPECT_FALSE(live("EndScenes/EndScenes8"));
    EXPECT_TRUE(live("OutcomeCanvas/CompletePanel"));
    // Standing in the finish that came back does not play the ending again.
    runFor(20);
    EXPECT_FALSE(live("EndScenes/EndScenes8"));
    EXPECT_EQ(engine.store().getInt("Coin"), 1000);
}

TEST_F(Finish, Level7EndsWithTheHarvesterAndItsParticlesGoOut) {
    openLevel(7, 1);
    runFor(8);
    tractor().setPosition(object("Levels/Level7/Station").position() + Vec3(0, 0.2f, 0));
    // 5 + 1.2 + 5 s of the harvest scenes, then the harvester takes over.
    ASSERT_GT(stepUntil([&] { return live("Levels/Level7/L7finish"); }, framesFor(12)), 0);
    runFor(0.5);
    ASSERT_TRUE(live("VehicleControls"));
    // From here the harvester has to reach the finish, not the tractor, and so the particles are
    // expected on it and not on Tractor2.
    object("Harvester").setPosition(object("Levels/Level7/L7finish").position() + Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return live("EndScenes/EndScenes4"); }, 10), 0);
    EXPECT_TRUE(live("Harvester/finishparticles"));
    runFor(5);
    EXPECT_TRUE(drawn("OutcomeCanvas/CompletePanel"));
    EXPECT_FALSE(live("Harvester/finishparticles"));
    EXPECT_FALSE(live("Tractors/Tractor2/finishparticles"));
}

TEST_F(Finish, Levels6And10PassAtOnce) {
    for (int level : {6, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        openLevel(level, 0);
        runFor(8);
        // Level 6's finish is switched on by hand, because the test skips the play that comes
        // before it; level 10's is used as it stands.
        if (level == 6) object("Levels/Level6/L6finish").setActive(true);
        const std::string zone = level == 6 ? "Levels/Level6/L6finish" : "Levels/Level10/Finish";
        tractor().setPosition(object(zone).position() + Vec3(0, 0.2f, 0));
        // The limit of 10 frames is what "at once" means here: no end scene or long delay fits in
        // it.
        ASSERT_GT(stepUntil([&] { return live("OutcomeCanvas/CompletePanel"); }, 10), 0);
        EXPECT_TRUE(body().isKinematic());
        EXPECT_TRUE(live("Tractors/Tractor1/finishparticles"));
    }
}

TEST_F(Finish, TheTractorRegistersItsFinishController) {
    openLevel(4, 2);
    step();
    ASSERT_TRUE(FailPassController::instance);
    // Compares addresses, so the controller must sit on the chosen tractor itself; index 2 is
    // Tractor3.
    EXPECT_EQ(&FailPassController::instance.get()->object(), &object("Tractors/Tractor3"));
}

}  // namespace
}  // namespace fw::test
