// The gamepad, through the same SDL game controller path a real pad takes (a virtual one, under
// Xvfb): level 10 driven to its end with the stick and the triggers, the pause panel opened
// with Start and left with the D-pad and A, the last panel's MAIN MENU pressed with A; a pad
// pulled out mid-level pauses the game. The pad's run is recorded at the window's own frame
// times and its replay, played headless, ends in the same states.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/virtual_screen.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

nlohmann::json readDump(const fs::path& p) {
    std::ifstream in(p);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* object(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

bool live(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = object(dump, path);
    return o && (*o)["live"].get<bool>();
}

class Gamepad : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!VirtualScreen::available()) GTEST_SKIP() << "Xvfb is not installed";
    }
    GameRun play(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {FW_PAD_DRIVER,
                                         "--assets",
                                         FW_GAME_ASSETS,
                                         "--data-dir",
                                         (dir_.path() / "data").string(),
                                         "--out",
                                         dir_.path().string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        // Mesa's and D-Bus's own allocations outlive the window and show as leaks.
        Launch how;
        how.env = {"ASAN_OPTIONS=detect_leaks=0"};
        return VirtualScreen(640, 360).run(argv, how);
    }
    nlohmann::json dump(const char* name) const { return readDump(dir_.path() / name); }

    TempDir dir_;
};

TEST_F(Gamepad, PlaysLevelTenToItsEndAndItsReplayEndsAlike) {
    const GameRun r = play();
    ASSERT_EQ(r.code, 0) << r.output;

    const auto paused = dump("paused.json"), resumed = dump("resumed.json");
    ASSERT_TRUE(paused.is_object() && resumed.is_object()) << r.output;
    EXPECT_TRUE(live(paused, "VehicleCanvas/PausePanel")) << "Start opens the pause panel";
    EXPECT_FALSE(live(resumed, "VehicleCanvas/PausePanel")) << "RESUME, focused and pressed";
    EXPECT_FALSE(live(resumed, "OutcomeCanvas/CompletePanel"));

    const auto complete = dump("complete.json");
    ASSERT_TRUE(complete.is_object()) << "the level was not finished\n" << r.output;
    EXPECT_TRUE(live(complete, "OutcomeCanvas/CompletePanel"));
    EXPECT_TRUE(live(complete, "OutcomeCanvas/GameCompletePanel"));
    EXPECT_EQ(complete["store"]["Coin"], 1000);

    const auto home = dump("home.json");
    ASSERT_TRUE(home.is_object()) << "MAIN MENU was not pressed\n" << r.output;
    EXPECT_EQ(home["scene"]["name"], "MainMenu");

    // Measured frame times, not the fixed 1/60 s: some frames of the recording differ.
    std::ifstream in(dir_.path() / "replay.txt");
    int frameLines = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("frames ", 0) == 0 &&
            line.find(" 0.016666666666666666") == std::string::npos)
            ++frameLines;
    EXPECT_GT(frameLines, 0);
    const GameRun replayed =
        runGame(FW_PAD_DRIVER, "--assets " + std::string(FW_GAME_ASSETS) + " --replay " +
                                   (dir_.path() / "replay.txt").string());
    EXPECT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_EQ(endingLines(r.output), endingLines(replayed.output)) << r.output << replayed.output;
    EXPECT_EQ(endingLines(replayed.output).size(), 3u) << "the level's, the menu's and the summary";
}

TEST_F(Gamepad, APadPulledOutMidLevelPausesTheGame) {
    const GameRun r = play({"--unplug-at", "5"});
    ASSERT_EQ(r.code, 0) << r.output;
    const auto at = dump("unplugging.json"), after = dump("unplugged.json");
    ASSERT_TRUE(at.is_object() && after.is_object()) << r.output;
    EXPECT_FALSE(live(at, "VehicleCanvas/PausePanel"));
    EXPECT_TRUE(live(after, "VehicleCanvas/PausePanel"));
    EXPECT_TRUE(after["buttons"]["VehicleCanvas/PausePanel/Box/Resume"]["usable"].get<bool>());
    // The throttle held as the pad went does not drive the tractor on.
    const auto* t0 = object(at, "Tractors/Tractor1");
    const auto* t1 = object(after, "Tractors/Tractor1");
    ASSERT_TRUE(t0 && t1);
    const double moved =
        std::hypot((*t1)["position"][0].get<double>() - (*t0)["position"][0].get<double>(),
                   (*t1)["position"][2].get<double>() - (*t0)["position"][2].get<double>());
    EXPECT_LT(moved, 0.5) << "metres driven while paused";
}

}  // namespace
}  // namespace fw::test
