// Whole levels played by the built-in player through real physics, as a person plays them:
// each level's line, and its key moments on the way, at their frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace fw::test {
namespace {

// The level's line says it completed, paid 1000 coins and what the total is.
void expectCompleted(const std::string& said, int code, int level) {
    EXPECT_EQ(code, 0) << said;
    EXPECT_EQ(said.rfind("level " + std::to_string(level) + ": complete after ", 0), 0u) << said;
    EXPECT_NE(said.find(", paid 1000 coins, 1000 coins in all\n"), std::string::npos) << said;
}

class EveryLevel : public PlayedLevel, public testing::WithParamInterface<int> {};

// With vehicle 0, every level is played to its complete panel, and its key moments come at
// their frames.
TEST_P(EveryLevel, IsPlayedToItsEndByThePersonLikePlayer) {
    const int level = GetParam();
    play(level, 0);
    expectCompleted(said, code, level);
    SCOPED_TRACE(t().story());
    moments(level, 0);
    // The current goal is never written over a bar, a button or another text.
    EXPECT_EQ(t().goalLineClashes(), std::vector<std::string>{});
    // The cameras that follow the player never stand inside a wall, a building or a vehicle.
    EXPECT_EQ(t().cameraInSolid(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Vehicle0, EveryLevel, testing::Range(1, 11),
                         [](const testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

class EveryVehicle : public PlayedLevel,
                     public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EveryVehicle, PlaysTheLevelWithItsOwnTractor) {
    const auto [level, vehicle] = GetParam();
    play(level, vehicle);
    expectCompleted(said, code, level);
    SCOPED_TRACE(t().story());
    moments(level, vehicle);
    EXPECT_EQ(t().cameraInSolid(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Levels148, EveryVehicle,
                         testing::Combine(testing::Values(1, 4, 8), testing::Values(1, 2, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "Level" + std::to_string(std::get<0>(i.param)) + "Vehicle" +
                                    std::to_string(std::get<1>(i.param));
                         });

}  // namespace
}  // namespace fw::test
