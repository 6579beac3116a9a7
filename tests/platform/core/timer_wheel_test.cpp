/*
 * Drives a TimerWheel with buckets one unit wide and checks which timers come out at which limit.
 * Each test collects the indices that takeDue hands to its callback and compares them with the
 * expected list, while size() tells how many still wait. Within a test the limits only grow.
 */
#include "platform/core/timer_wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace fw {
namespace {

// Buckets one unit wide, so the test reads wakes as bucket numbers.
class Wheel : public ::testing::Test {
  protected:
    std::vector<uint32_t> take(double limit) {
        std::vector<uint32_t> out;
        wheel.takeDue(limit, [&out](const Timer& t) { out.push_back(t.index); });
        return out;
    }
    void add(double wake, uint32_t index) { wheel.add({wake, index, 0}); }
    TimerWheel wheel{1.0, 0.0};
};

TEST_F(Wheel, TimersLaterInTheBucketBeingServedStayUntilDue) {
    for (uint32_t i = 0; i < 100; ++i) add(0.5, i);  // a crowd first, so a large buffer goes round
    EXPECT_EQ(take(0.6).size(), 100u);
    // Both wakes fall into the bucket from 1 to 2, so a limit of 1.5 has to split it: 200 leaves
    // and 201 stays.
    add(1.2, 200);
    add(1.8, 201);
    EXPECT_EQ(take(1.5), std::vector<uint32_t>{200});
    EXPECT_EQ(wheel.size(), 1u);
    EXPECT_EQ(take(1.7), std::vector<uint32_t>{});
    // The limit is inclusive: a wake of exactly 1.8 is due at 1.8.
    EXPECT_EQ(take(1.8), std::vector<uint32_t>{201});
    EXPECT_EQ(wheel.size(), 0u);
}

TEST_F(Wheel, TimersBeyondTheRingComeInWhenItReachesThem) {
    add(600, 1);
    add(5, 2);
    add(1e300, 3);  // never due
    EXPECT_EQ(take(10), std::vector<uint32_t>{2});
    EXPECT_EQ(take(599.9), std::vector<uint32_t>{});
    EXPECT_EQ(take(600), std::vector<uint32_t>{1});
    EXPECT_EQ(take(1e9), std::vector<uint32_t>{});
    EXPECT_EQ(wheel.size(), 1u);
}

TEST_F(Wheel, OneLongStepServesEveryBucketItPassesOnce) {
    for (uint32_t i = 0; i < 10; ++i) add(i * 100.0 + 0.5, i);  // round the ring and a half
    auto due = take(2000);
    // Sorting leaves the order of delivery open; a timer lost or served twice still shows.
    std::sort(due.begin(), due.end());
    EXPECT_EQ(due, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(wheel.size(), 0u);
}

TEST_F(Wheel, DropRemovesThePickedTimersWhereverTheyWait) {
    add(1, 1);
    add(2, 2);
    add(900, 3);
    add(901, 4);
    // Picks 1 from the near timers and 3 from the far ones.
    wheel.drop([](const Timer& t) { return t.index % 2 == 1; });
    EXPECT_EQ(wheel.size(), 2u);
    EXPECT_EQ(take(1000), (std::vector<uint32_t>{2, 4}));
}

}  // namespace
}  // namespace fw
