#include <gtest/gtest.h>

#include "harvest_fixture.h"
#include "platform/render/grain_heap.h"
#include "platform/render/render_components.h"
#include "tractor/playerScript.h"

namespace fw::test {
namespace {

// A heap's full pose is its scene pose; it is drawn from the same floor up to its share of it.
constexpr float kTankFull = 0.95f;    // metres of grain in a full tank
constexpr float kTankFloor = 3.125f;  // the hopper's floor, up the harvester
constexpr float kTrolleyFull = 0.5f;

class GrainHeaps : public HarvestFixture {
  protected:
    // Metres of grain above the heap's floor, 0 when none is drawn.
    float grain(const std::string& path) const {
        const GameObject& o = object(path);
        if (!o.activeInHierarchy() || !o.getComponent<MeshRenderer>()->enabled()) return 0;
        return o.localScale().y;
    }
    float top(const std::string& path) const {
        const GameObject& o = object(path);
        return o.localPosition().y + o.localScale().y * 0.5f;
    }
};

// Each patch cut puts a twentieth of a tank in the hopper; the win empties the bar, not the
// tank.
TEST_F(GrainHeaps, TheTankFillsAsTheHarvesterCuts) {
    openLevel(8, 0);
    step(2);
    harvester().setRotation(quatFromEulerDegrees(Vec3(0, 90, 0)));
    EXPECT_EQ(grain("Harvester/Grain"), 0.f);
    for (int i = 0; i < 10; ++i) moveTo(patch(8, i));
    EXPECT_NEAR(grain("Harvester/Grain"), 0.5f * kTankFull, 1e-3f);
    EXPECT_NEAR(top("Harvester/Grain"), kTankFloor + 0.5f * kTankFull, 1e-3f);
    for (int i = 10; i < 15; ++i) moveTo(patch(8, i));
    EXPECT_NEAR(grain("Harvester/Grain"), 0.75f * kTankFull, 1e-3f);
    for (int i = 15; i < 20; ++i) moveTo(patch(8, i));
    ASSERT_GT(stepUntil([&] { return live("OutcomeCanvas/CompletePanel"); }, 120), 0);
    EXPECT_FLOAT_EQ(fill(), 0.f);
    EXPECT_NEAR(grain("Harvester/Grain"), kTankFull, 1e-3f);
}

// Level 9: the harvester comes full; over the nine seconds of unloading its grain goes over
// into the trolley, half of it by half time.
TEST_F(GrainHeaps, UnloadingEmptiesTheTankIntoTheTrolley) {
    openLevel(9, 0);
    step(2);
    const std::string tank = "HarvesyBody/Grain", trolley = "Tractors/Tractor1/trolly/trollywheat";
    EXPECT_NEAR(grain(tank), kTankFull, 1e-3f);
    EXPECT_EQ(grain(trolley), 0.f);
    put(playerScript::Instance.get()->object(), object("Levels/Level9/Unload").position());
    runFor(4.5);
    EXPECT_NEAR(grain(tank), 0.5f * kTankFull, 0.03f);
    EXPECT_NEAR(grain(trolley), 0.5f * kTrolleyFull, 0.02f);
    EXPECT_NEAR(top(tank), kTankFloor + grain(tank), 1e-3f);
    runFor(4.6);
    EXPECT_FALSE(live("HarvesyBody/cropThroughPipe/cropthrougEffect"));
    EXPECT_EQ(grain(tank), 0.f);
    EXPECT_NEAR(grain(trolley), kTrolleyFull, 1e-3f);
    runFor(3);
    EXPECT_NEAR(grain(trolley), kTrolleyFull, 1e-3f);
}

}  // namespace
}  // namespace fw::test
