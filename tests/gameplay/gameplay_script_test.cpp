/*
 * Plays the game from outside: each test hands the real binary a text script of steps, lets it run
 * headless to its end, then checks the JSON state that the script's dump steps wrote. One
 * temporary directory ties the two sides together, holding the script, the game's data and the
 * dumps. The game therefore has to run first, and the dumps are read after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class GameplayScript : public ::testing::Test {
  protected:
    // Runs the game headless on a fresh store with the steps given; returns the exit code.
    int play(const std::string& steps, const std::string& extra = "") {
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the game starts to read it.
        std::ofstream(dir_ / "steps.txt") << steps;
        const fw::test::GameRun r = fw::test::runGame(
            FW_BINARY, "--headless --data-dir " + (dir_ / "data").string() + " --script " +
                           (dir_ / "steps.txt").string() + " " + extra);
        // A failed run reports the game's own output here without stopping the test; the caller
        // asserts on the returned code, so it doesn't go on to dumps that may be missing.
        if (r.code != 0) ADD_FAILURE() << r.output;
        return r.code;
    }
    // json::parse throws on a missing or broken file, so call this after a run that returned 0.
    json dump(const std::string& name) const {
        std::ifstream in(dir_ / name);
        return json::parse(in);
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }

    // The pointer leads into d, so d has to outlive it; null means that no object has this path.
    static const json* find(const json& d, const std::string& path) {
        for (const auto& o : d["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    static bool live(const json& d, const std::string& path) {
        const json* o = find(d, path);
        return o && (*o)["live"].get<bool>();
    }

    // tmp_ stays above dir_: members are initialised in this order, and dir_ is a reference to the
    // path tmp_ gives.
    fw::test::TempDir tmp_{"fieldwork-play"};
    const fs::path& dir_ = tmp_.path();
};

TEST_F(GameplayScript, FromTheMenuIntoLevel2PauseResumeRestartAndHome) {
    // Next followed by previous comes back to the first vehicle, hence currentCar 0 and Tractor1
    // below.
    const std::string steps =
        "set-int levels 3\n"
        "wait 1.5\n"  // the splash moves on after 1 s
        "click Canvas/MainmenuPanel/PlayButton\n"
        "click Canvas/vehicleSelectionPanel/nextButton\n"
        "click Canvas/vehicleSelectionPanel/previousButton\n"
        "click Canvas/vehicleSelectionPanel/SelectButton\n"
        "click Canvas/ModePanel/Mode1Button\n"
        "click Canvas/LevelPanel/Levels/LevelButton2\n"
        "wait 3\n"  // the loading panel stays 3 s
        "wait 0.5\n"
        "dump " +
        at("level.json") +
        "\n"
        "click VehicleCanvas/PauseButton\n"
        "wait 0.7\n"
        "dump " +
        at("paused.json") +
        "\n"
        "click VehicleCanvas/PausePanel/Box/Resume\n"
        "click VehicleCanvas/PauseButton\n"
        "click VehicleCanvas/PausePanel/Box/Restart\n"
        "wait 0.5\n"
        "dump " +
        at("restarted.json") +
        "\n"
        "click VehicleCanvas/PauseButton\n"
        "click VehicleCanvas/PausePanel/Box/Home\n"
        "wait 0.5\n"
        "dump " +
        at("home.json") + "\n";
    ASSERT_EQ(play(steps), 0);

    const json level = dump("level.json");
    // Index 2 is the gameplay scene, not the level: level 5 gives the same index in the next test.
    EXPECT_EQ(level["scene"]["index"], 2);
    EXPECT_EQ(level["memory"]["levelNo"], 2);
    EXPECT_EQ(level["memory"]["currentCar"], 0);
    EXPECT_TRUE(live(level, "Levels/Level2"));
    for (int k : {1, 3, 10}) EXPECT_FALSE(live(level, "Levels/Level" + std::to_string(k)));
    EXPECT_EQ(level["texts"]["VehicleCanvas/Lnumber"], "2");
    EXPECT_EQ(level["texts"]["CountdownCanvas/levelTime"],
              "04:39");  // half a second of the level played
    ASSERT_TRUE(live(level, "Tractors/Tractor1"));
    const auto& start = (*find(level, "StartPoints/Start2"))["position"];
    const auto& tractor = (*find(level, "Tractors/Tractor1"))["position"];
    EXPECT_NEAR(tractor[0].get<double>(), start[0].get<double>(), 0.5);
    EXPECT_NEAR(tractor[2].get<double>(), start[2].get<double>(), 0.5);

    // By this dump about 1.2 s have run, 0.5 before the pause and 0.7 under it.
    const json paused = dump("paused.json");
    EXPECT_TRUE(live(paused, "VehicleCanvas/PausePanel"));
    EXPECT_EQ(paused["texts"]["CountdownCanvas/levelTime"], "04:38");  // the clock goes on

    const json restarted = dump("restarted.json");
    EXPECT_EQ(restarted["scene"]["index"], 2);
    EXPECT_FALSE(live(restarted, "VehicleCanvas/PausePanel"));
    // Back at 04:39 after half a second: the restart gives the clock its full time again.
    EXPECT_EQ(restarted["texts"]["CountdownCanvas/levelTime"], "04:39");
    EXPECT_TRUE(live(restarted, "Levels/Level2"));

    const json home = dump("home.json");
    EXPECT_EQ(home["scene"]["name"], "MainMenu");
}

// The level argument counts from 1 and the vehicle argument from 0, so 3 selects Tractor4.
TEST_F(GameplayScript, LevelOpensStraightFromTheCommandLine) {
    ASSERT_EQ(play("wait 0.5\ndump " + at("direct.json") + "\n", "--level 5 --vehicle 3"), 0);
    const json d = dump("direct.json");
    EXPECT_EQ(d["scene"]["index"], 2);
    EXPECT_TRUE(live(d, "Levels/Level5"));
    EXPECT_TRUE(live(d, "Tractors/Tractor4"));
    EXPECT_FALSE(live(d, "Tractors/Tractor1"));
    EXPECT_EQ(d["texts"]["VehicleCanvas/Lnumber"], "5");
    // No menu was visited: the sounds take the volumes a fresh install would have.
    EXPECT_FLOAT_EQ(d["sounds"]["Music/Music0"]["volume"].get<float>(), 0.5f);
}

}  // namespace
