#include <gtest/gtest.h>

#include "onfoot_fixture.h"
#include "tractor/playerScript.h"

namespace fw::test {
namespace {

// The countdown and the outcome panels as a rider or a walker sees them.
class SeenOutcome : public OnFootFixture {
  protected:
    static constexpr const char* kFail = "OutcomeCanvas/failPanel";
    static constexpr const char* kComplete = "OutcomeCanvas/CompletePanel";
    static constexpr const char* kCountdown = "CountdownCanvas/levelTime";
    // The countdown of 280 s runs out and the fail panel follows 2.1 s later.
    static constexpr double kTimeOut = 280 + 2.1;

    void open(int level, int vehicle) {
        openLevel(level, vehicle);
        opened_ = engine.time().gameTime();
    }
    // Runs on until just after the fail panel of a time-out is due.
    void runOutOfTime() { runFor(opened_ + kTimeOut + 0.1 - engine.time().gameTime()); }

    // Level 4 as far as the store, where the player gets down and walks on.
    void walkFromTheStore() {
        open(4, 0);
        runFor(5);
        GameObject& tractor = playerScript::Instance.get()->object();
        auto driveTo = [&](const std::string& path) {
            const Vec3 p = object(path).position();
            tractor.setPosition(Vec3(p.x, 0.4f, p.z));
        };
        driveTo("Levels/Level4/Station");
        ASSERT_GT(stepUntil([&] { return live("Overlays/BlackScreen"); }, 10), 0);
        step(30);
        driveTo("Levels/Level4/DropStoreThings");
        ASSERT_GT(stepUntil([&] { return live("TpcControlls"); }, 10), 0);
        runFor(1);  // the flash is over
    }
    void finishOnFoot() {
        object("Levels/Level4/Finishpoint").setActive(true);
        object(kWalker).setPosition(object("Levels/Level4/Finishpoint").position());
        runFor(5);  // the finish completes 4 s after it is reached
    }

  private:
    double opened_ = 0;
};

TEST_F(SeenOutcome, ARiderWhoRunsOutOfTimeSeesTheCountdownAndTheFailPanel) {
    open(1, 1);
    ASSERT_GT(stepUntil([&] { return live("bikeControlsss"); }, framesFor(30)), 0);
    EXPECT_TRUE(drawn(kCountdown));
    EXPECT_EQ(text(kCountdown), "04:14");
    runOutOfTime();
    EXPECT_TRUE(live("bikeControlsss"));  // still riding
    EXPECT_TRUE(drawn(kFail));
    EXPECT_TRUE(drawn(kFail + std::string("/Box/Restart")));
    EXPECT_TRUE(drawn(kCountdown) || paintedOver(kFail, kCountdown));
}

TEST_F(SeenOutcome, AWalkerWhoRunsOutOfTimeSeesTheCountdownAndTheFailPanel) {
    walkFromTheStore();
    EXPECT_TRUE(drawn(kCountdown));
    EXPECT_FALSE(drawn(kFail));
    runOutOfTime();
    EXPECT_TRUE(live("TpcControlls"));
    EXPECT_TRUE(drawn(kFail));
}

// A time-out does not take a later finish from the player; a finish is never reported as lost.
TEST_F(SeenOutcome, TheOnFootFinishAndATimeOutInEitherOrder) {
    for (bool timeOutFirst : {true, false}) {
        SCOPED_TRACE(timeOutFirst ? "time-out, then the finish" : "the finish, then a time-out");
        engine.store().setInt("Coin", 0);
        engine.store().setInt("levels", 0);
        walkFromTheStore();
        if (timeOutFirst) {
            runOutOfTime();
            ASSERT_TRUE(drawn(kFail));
            finishOnFoot();
            EXPECT_TRUE(paintedOver(kComplete, kFail));
            EXPECT_FALSE(drawn(kFail));  // under the complete panel
        } else {
            finishOnFoot();
            runOutOfTime();
            EXPECT_FALSE(live(kFail));
        }
        EXPECT_TRUE(drawn(kComplete));
        EXPECT_TRUE(drawn(kComplete + std::string("/Box/Next")));
        EXPECT_EQ(engine.store().getInt("Coin"), 1000);
        EXPECT_EQ(engine.store().getInt("levels"), 5);
    }
}

}  // namespace
}  // namespace fw::test
