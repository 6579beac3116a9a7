#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "tractor_fixture.h"

namespace fw::test {
namespace {

class Zones : public TractorFixture {
  protected:
    // A trigger volume with a tag, beside the road of the level, away from every other zone.
    GameObject& marker(const std::string& tag, int level) {
        GameObject& m = scene().createObject("Marker" + tag);
        m.setTag(tag);
        auto& box = m.addComponent<BoxCollider>();
        box.size = Vec3(2, 3, 2);
        box.setTrigger(true);
        m.setPosition(offField(level) + Vec3(0, 1.5f, 0));
        return m;
    }
    bool animating(const std::string& path) const { return component<Animator>(path).enabled(); }
};

// The finish controller takes an effect marker away at once; the tractor's own reaction sparks
// it and takes it away again 2 s after the entry, so a marker shown again meanwhile goes too.
TEST_F(Zones, AnEffectMarkerSparksAndIsTakenAwayAgainTwoSecondsLater) {
    openLevel(2, 0);
    runFor(17);
    GameObject& m = marker("vfx", 2);
    auto& sparks = m.addComponent<ParticleSystem>();
    step();
    tractor().setPosition(offField(2) + Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return !m.activeSelf(); }, 5), 0);
    EXPECT_EQ(sparks.playCount(), 1);
    moveTo(offField(2) + Vec3(-20, 0, 0), 1);
    m.setActive(true);
    const int gone = 1 + stepUntil([&] { return !m.activeSelf(); }, framesFor(4));
    EXPECT_NEAR(gone, framesFor(2), 1);  // frames after the entry
}

TEST_F(Zones, TheYardGateZoneOpensBothLeaves) {
    openLevel(1, 2);
    step();
    // Before the ride the chosen tractor still stands in the yard.
    ASSERT_FALSE(animating("Levels/Level1/Gates/gate1"));
    ASSERT_FALSE(animating("Levels/Level1/Gates/gate2"));
    moveTo("Levels/Level1/Gates/Gate1");
    EXPECT_TRUE(animating("Levels/Level1/Gates/gate1"));
    EXPECT_TRUE(animating("Levels/Level1/Gates/gate2"));
}

TEST_F(Zones, UnloadingInLevel9SilencesEverySoundSlot) {
    openLevel(9, 0);
    step();
    for (int n = 0; n < 7; ++n) sound("Music/Music" + std::to_string(n)).play();
    moveTo("Levels/Level9/Unload", 1);
    ASSERT_GT(stepUntil([&] { return !object("Levels/Level9/Unload").activeSelf(); }, 5), 0);
    for (int n = 0; n < 7; ++n)
        EXPECT_FALSE(sound("Music/Music" + std::to_string(n)).isPlaying()) << "slot " << n;
}

// Once the seeding bar is full, whatever zone the tractor enters next finishes the field.
TEST_F(Zones, AFullSeedingBarFinishesTheFieldOnAnyZone) {
    for (const char* tag : {"effecton", "arrows", "Untagged"}) {
        SCOPED_TRACE(tag);
        openLevel(3, 1);
        step();
        GameObject& m = marker(tag, 3);
        step();
        script().Fillbar->setFillAmount(1);
        moveTo(m.position(), 1);
        ASSERT_GT(stepUntil([&] { return object("Levels/Level3/L4Finish").activeSelf(); }, 5), 0)
            << tag;
        EXPECT_TRUE(body().isKinematic());
        EXPECT_FLOAT_EQ(fill(), 0.f);
        EXPECT_TRUE(live("MidScenes/MidScenes1"));  // the field view
    }
}

}  // namespace
}  // namespace fw::test
