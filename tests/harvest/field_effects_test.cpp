/*
 * Drives the tractor onto field patches and reads back what each entry changed: renderers,
 * colliders, the fill bar, the stored coins. Tests on the shipped levels use the patches and grass
 * already there, while the texture patch tests lay their own beside the level 3 start so that the
 * distances are known. The level must be open and stepped before the tractor is asked for, as it
 * is reached through the player script's instance. The arrow tests at the end compare a material's
 * scroll with game time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "harvest/MovingArrows.h"
#include "harvest/OntriggerTextureChange.h"
#include "harvest/grassgrow.h"
#include "harvest_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "tractor/playerScript.h"

namespace fw::test {
namespace {

class FieldEffects : public HarvestFixture {
  protected:
    // Dereferences the player script's instance, so it can be called only once a level has set it.
    GameObject& tractor() const { return playerScript::Instance.get()->object(); }
    // Tests read the outcome straight after this call without a step of their own, so they rely on
    // put() having run the trigger entry.
    void driveTo(const Vec3& p) { put(tractor(), p); }
    void driveTo(const std::string& path) { driveTo(object(path).position()); }
    std::string grass(int i) const {
        return "Levels/Level3/GrassPatches/grassgrow" + std::to_string(i);
    }
    Vec3 start(int level) const {
        return object("StartPoints/Start" + std::to_string(level)).position();
    }
};

TEST_F(FieldEffects, GrassShowsOnEachPatchTheSeedingTractorPassesOnce) {
    openLevel(3, 0);
    step(2);
    ASSERT_NE(grassgrow::Instance.get(), nullptr);
    SpriteRenderer& tuft = component<SpriteRenderer>(grass(12));
    BoxCollider& box = component<BoxCollider>(grass(12));
    // The tuft has to start hidden, or the check after the drive would pass without any entry.
    ASSERT_FALSE(tuft.enabled());
    driveTo(grass(12));
    EXPECT_TRUE(tuft.enabled());
    // With its box off, the tile cannot be entered a second time.
    EXPECT_FALSE(box.enabled());
    EXPECT_FALSE(component<SpriteRenderer>(grass(19)).enabled());  // not passed yet
}

// The bar moves per field patch entered; the grass over a patch shows in that very frame, and no
// grass shows anywhere else.
TEST_F(FieldEffects, AGrassTileShowsInTheFrameItsPatchCountsAndNoOther) {
    openLevel(3, 0);
    step(2);
    const Image& bar = *playerScript::Instance.get()->Fillbar;
    const Vec3 middle = object("Levels/Level3/Field").position();
    // Corner to corner at 6 m/s, in and out of a patch at a time.
    const Vec3 from = middle + Vec3(-19, 0.2f - middle.y, -14),
               to = middle + Vec3(19, 0.2f - middle.y, 14);
    // The path is about 47.2 m long, so 0.1 m a frame gives 472 frames. The field's own height
    // cancels out of both end points, leaving the tractor at y = 0.2.
    const int frames = int(glm::distance(from, to) / 0.1f);
    int moves = 0;
    float last = bar.fillAmount();
    for (int f = 0; f <= frames; ++f) {
        // Sets the position and steps once by itself, so that bar and grass are compared after
        // every single frame.
        tractor().setPosition(glm::mix(from, to, float(f) / float(frames)));
        step();
        SCOPED_TRACE("frame " + std::to_string(f));
        int shown = 0;
        for (int i = 0; i < 20; ++i) {
            const bool shows = component<SpriteRenderer>(grass(i)).enabled();
            shown += shows;
            // A patch that has counted has its box switched off, so tile i must show exactly when
            // patch i's box is off.
            ASSERT_EQ(shows, !component<BoxCollider>(patch(3, i)).enabled()) << grass(i);
        }
        // Each patch is worth 0.05 of the bar: 0.35 means seven tiles showing. Rounding absorbs
        // the float error of the repeated additions.
        ASSERT_EQ(shown, int(std::lround(bar.fillAmount() / 0.05f)));
        moves += bar.fillAmount() != last;
        last = bar.fillAmount();
    }
    EXPECT_GE(moves, 6);  // a diagonal of five rows and four columns enters at least six patches
}

TEST_F(FieldEffects, GrassPatchesOutsideLevel3StayBareAndKeepTheirCollider) {
    openLevel(2, 0);
    step(2);
    // Level 3's objects are switched on by hand while level 2 stays the one in play, so the tile
    // is there to be driven over and must still not react.
    object("Levels/Level3").setActive(true);
    step();
    driveTo(grass(12));
    EXPECT_FALSE(component<SpriteRenderer>(grass(12)).enabled());
    EXPECT_TRUE(component<BoxCollider>(grass(12)).enabled());
}

class TexturePatches : public FieldEffects {
  protected:
    // Patches that reveal one cube elsewhere and share one bar, laid along the road.
    void lay(int count) {
        GameObject& bar = scene().createObject("TestBar");
        fillbar = &bar.addComponent<Image>();
        fillbar->setFillAmount(0);
        cube = &scene().createObject("TestCube");
        cube->setPosition(start(3) + Vec3(-60, 1, 40));
        // Starts hidden, so a visible cube can only come from a patch. It also stands far from the
        // patches, out of the tractor's way.
        cube->addComponent<MeshRenderer>().setEnabled(false);
        cube->addComponent<BoxCollider>().setTrigger(true);
        for (int i = 0; i < count; ++i) {
            GameObject& p = scene().createObject("TestPatch" + std::to_string(i));
            // Centres are 8 m apart and boxes 4 m wide: patch 0 spans -14 to -10 from the start
            // and patch 1 spans -22 to -18, so the tractor's position is never inside both.
            p.setPosition(start(3) + Vec3(-12.f - 8.f * float(i), 1.5f, 0));
            auto& box = p.addComponent<BoxCollider>();
            box.setTrigger(true);
            box.setSize(Vec3(4, 3, 4));
            auto& t = p.addComponent<OntriggerTextureChange>();
            t.Fillbar = fillbar;
            t.CubeCollider = cube;
        }
        step();
    }
    // Repeats the spacing used in lay(), at ground height; change the two together.
    Vec3 patchAt(int i) const { return start(3) + Vec3(-12.f - 8.f * float(i), 0, 0); }
    // Lies 12 m to the side, while the boxes reach only 2 m that way, so going there leaves every
    // patch and makes the next arrival a new entry.
    Vec3 away() const { return start(3) + Vec3(0, 0, -12); }
    Image* fillbar = nullptr;
    GameObject* cube = nullptr;
};

TEST_F(TexturePatches, APlayerReachingAPatchRevealsItAndAdvancesTheBar) {
    openLevel(3, 0);
    step(2);
    lay(1);
    driveTo(patchAt(0));
    EXPECT_FLOAT_EQ(fillbar->fillAmount(), 0.06f);
    EXPECT_TRUE(cube->getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(cube->getComponent<BoxCollider>()->enabled());
    // Only the cube's box is switched off, so the same patch counts again on every entry.
    driveTo(away());
    driveTo(patchAt(0));
    EXPECT_FLOAT_EQ(fillbar->fillAmount(), 0.12f);
}

TEST_F(TexturePatches, TheSeventeenthEntryFillsTheSharedBarAndCompletesTheLevel) {
    openLevel(3, 0);
    step(2);
    lay(2);
    const int coins = engine.store().getInt("Coin");
    // Sixteen entries at 0.06 make 0.96, just short of full. The seventeenth would make 1.02, and
    // the bar is expected to read 1.
    for (int i = 0; i < 16; ++i) {
        driveTo(patchAt(i % 2));
        driveTo(away());
    }
    EXPECT_NEAR(fillbar->fillAmount(), 0.96f, 1e-5f);
    EXPECT_FALSE(live("OutcomeCanvas/CompletePanel"));
    driveTo(patchAt(0));
    EXPECT_FLOAT_EQ(fillbar->fillAmount(), 1.f);
    EXPECT_TRUE(live("OutcomeCanvas/CompletePanel"));
    EXPECT_EQ(engine.store().getInt("Coin"), coins + 1000);
    // A later entry asks again; the level is paid once.
    driveTo(away());
    driveTo(patchAt(1));
    EXPECT_EQ(engine.store().getInt("Coin"), coins + 1000);
}

TEST_F(TexturePatches, OnlyThePlayerCounts) {
    openLevel(3, 0);
    step(2);
    lay(1);
    // The same tractor takes the same route with only its tag changed, so the tag alone decides
    // whether the entry counts.
    tractor().setTag("Untagged");
    driveTo(patchAt(0));
    EXPECT_FLOAT_EQ(fillbar->fillAmount(), 0.f);
    EXPECT_FALSE(cube->getComponent<MeshRenderer>()->enabled());
}

TEST_F(FieldEffects, GuideArrowsScrollWithGameTimeOnTheirOwnMaterial) {
    openLevel(2, 0);
    runFor(2);
    MeshRenderer& strip = component<MeshRenderer>("Levels/Level2/Arrows/Strip0");
    // The offset is worked out from the clock as it stands, not from the two seconds asked for; at
    // t = 2 it would be -0.3.
    const float t = float(engine.time().gameTime());
    const Vec2 offset = strip.drawnMaterial()->textureOffset("_MainTex");
    EXPECT_NEAR(offset.x, -0.15f * t, 1e-4f);
    EXPECT_FLOAT_EQ(offset.y, 0.f);
    ASSERT_NE(strip.sharedMaterial, nullptr);
    // The scroll belongs to this renderer's own copy; writing to the shared material would move
    // every strip that uses it.
    EXPECT_NE(strip.drawnMaterial(), strip.sharedMaterial);
    EXPECT_EQ(strip.sharedMaterial->textureOffset("_MainTex"), Vec2(0.f));
}

class Arrows : public GameplayFixture {};

TEST_F(Arrows, AStripScrollsAtPointFifteenWidthsASecondAndStandsStillWithTheClock) {
    // The gameplay controller would put the time scale back to 1 every frame: a bare scene.
    auto& s = newScene();
    Material strips;
    strips.texture = Texture::Arrows;
    GameObject& a = s.createObject("Strip");
    a.addComponent<MeshRenderer>().sharedMaterial = &strips;
    a.addComponent<MovingArrows>();
    // Shares the material but has no MovingArrows, so it shows whether the scroll leaks from one
    // renderer to another.
    GameObject& b = s.createObject("Plain");
    b.addComponent<MeshRenderer>().sharedMaterial = &strips;
    begin();
    runFor(2);
    const float t = float(engine.time().gameTime());
    MeshRenderer& r = *a.getComponent<MeshRenderer>();
    EXPECT_NEAR(r.drawnMaterial()->textureOffset("_MainTex").x, -0.15f * t, 1e-4f);
    EXPECT_EQ(b.getComponent<MeshRenderer>()->drawnMaterial()->textureOffset("_MainTex"),
              Vec2(0.f));
    EXPECT_EQ(strips.textureOffset("_MainTex"), Vec2(0.f));

    engine.setTimeScale(0);
    const Vec2 paused = r.drawnMaterial()->textureOffset("_MainTex");
    step(60);  // game time stands still, so stepping by seconds would never end
    EXPECT_EQ(r.drawnMaterial()->textureOffset("_MainTex"), paused);
}

}  // namespace
}  // namespace fw::test
