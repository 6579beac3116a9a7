// Replays: a run recorded with --record plays back with --replay to the same summary and the
// same state digests, from a window run into a headless one; a damaged replay or one from
// another build is refused with a message a player can act on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_classes.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/ui/notice_overlay.h"
#include "platform/ui/ui_layout.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/virtual_screen.h"
#include "support/x_pointer.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

const std::string kGame = FW_BINARY;
// Mesa's and D-Bus's own allocations outlive the window and show as leaks under the sanitizers.
Launch windowLaunch() {
    Launch how;
    how.env = {"ASAN_OPTIONS=detect_leaks=0"};
    return how;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

GameRun replayHeadless(const fs::path& file) {
    return runGame(kGame, "--headless --digest --replay " + file.string());
}

void expectSameEnding(const GameRun& recorded, const GameRun& replayed) {
    const auto a = endingLines(recorded.output), b = endingLines(replayed.output);
    ASSERT_FALSE(a.empty()) << recorded.output;
    EXPECT_EQ(a, b) << "recorded:\n" << recorded.output << "\nreplayed:\n" << replayed.output;
}

TEST(Replay, TheBuiltInPlayerInTheWindowReplaysHeadlessToTheSameDigest) {
    if (!VirtualScreen::available()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    const fs::path file = dir.path() / "level10.txt";
    const VirtualScreen screen(640, 360);
    const GameRun recorded =
        screen.run({kGame, "--autoplay", "--levels", "10", "--digest", "--record", file.string(),
                    "--data-dir", (dir.path() / "data").string()},
                   windowLaunch());
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    ASSERT_NE(recorded.output.find("level 10: complete"), std::string::npos) << recorded.output;
    const GameRun replayed = replayHeadless(file);
    EXPECT_EQ(replayed.code, 0) << replayed.output;
    expectSameEnding(recorded, replayed);
    EXPECT_NE(replayed.output.find("level 10 complete; coins 1000"), std::string::npos)
        << replayed.output;
}

// Each level's own ending state, from the first frame of level 1 to the end of level 10, with
// the coins each paid carried into the next in the stored progress.
TEST(Replay, EveryLevelRoundTripsHeadlessToTheSameDigests) {
    TempDir dir;
    const fs::path file = dir.path() / "all.txt";
    const GameRun recorded =
        runGame(kGame, "--headless --autoplay --digest --vehicle 2 --record " + file.string() +
                           " --data-dir " + (dir.path() / "data").string());
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    EXPECT_EQ(endingLines(recorded.output).size(), 11u) << recorded.output;
    expectSameEnding(recorded, replayHeadless(file));
}

// The progress the recorded run started from comes with it, and the replay leaves the
// player's own store alone.
TEST(Replay, StartsFromTheRecordedProgressAndKeepsItsOwn) {
    TempDir dir;
    const fs::path data = dir.path() / "data", file = dir.path() / "run.txt";
    const fs::path steps = dir.path() / "steps.txt";
    writeText(steps, "set-int Coin 2500\nquit\n");
    ASSERT_EQ(
        runGame(kGame, "--headless --data-dir " + data.string() + " --script " + steps.string())
            .code,
        0);
    const GameRun recorded = runGame(kGame, "--headless --autoplay --levels 10 --digest --record " +
                                                file.string() + " --data-dir " + data.string());
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    const std::string before = readText(data / "progress.db");
    const GameRun replayed = replayHeadless(file);
    expectSameEnding(recorded, replayed);
    EXPECT_NE(replayed.output.find("coins 3500"), std::string::npos) << replayed.output;
    EXPECT_EQ(readText(data / "progress.db"), before);
}

// Where the main menu's buttons are in a 1280x720 window, from the menu scene loaded headless.
std::vector<Vec2> menuButtons(const std::vector<std::string>& paths) {
    app::registerGameClasses();
    EngineOptions o;
    o.echoLog = o.echoWarnings = false;
    std::vector<Vec2> out;
    {
        Engine engine(o);
        std::string error;
        engine.setBuildList(
            BuildList::load(fs::path(FW_GAME_ASSETS) / "scenes" / "build_list.json", error));
        if (engine.loadSceneNow("MainMenu")) {
            const UiLayout layout(1280, 720);
            for (const std::string& p : paths)
                if (const GameObject* b = engine.scene()->find(p))
                    out.push_back(layout.rectOf(*b).centre());
        }
        // Registrations let go before the engine they point into.
        RegistrationBase::resetAll();
    }
    return out;
}

// Waits up to `seconds` for the `count`th `text` in a file being written.
bool waitFor(const fs::path& file, const std::string& text, double seconds, int count = 1) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const std::string now = readText(file);
        size_t at = 0;
        int seen = 0;
        while ((at = now.find(text, at)) != std::string::npos && ++seen < count) at += text.size();
        if (seen >= count) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Clicks at `p` until the recording shows the `count`th `line` (a press that came before its
// panel was up is made again, as a player would); false when it never does.
bool clickUntil(XPointer& mouse, Vec2 p, const fs::path& file, const std::string& line,
                int count = 1) {
    for (int tries = 0; tries < 20; ++tries) {
        mouse.click(p);
        if (waitFor(file, line, 1.5, count)) return true;
    }
    return false;
}

// A window run whose level does not load (its scene file names an operation that is not there):
// the error screen's "Main menu" is clicked, and the menu it opens is used again. The replay
// leaves the error screen in the same frame and ends alike.
TEST(Replay, ARunThroughTheErrorScreensMainMenuReplaysAlike) {
    if (!VirtualScreen::available() || !XPointer::available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TempDir dir;
    const fs::path assets = dir.path() / "assets";
    fs::create_directories(assets);
    for (const char* part : {"scenes", "config"})
        fs::copy(fs::path(FW_GAME_ASSETS) / part, assets / part, fs::copy_options::recursive);
    const fs::path gameplay = assets / "scenes" / "gameplay.json";
    std::string scene = readText(gameplay);
    const std::string op = "\"op\": \"PAUSEbutton\"";
    const size_t at = scene.find(op);
    ASSERT_NE(at, std::string::npos);
    writeText(gameplay, scene.replace(at, op.size(), "\"op\": \"PAUSEbuton\""));
    const std::vector<std::string> paths = {
        "Canvas/MainmenuPanel/PlayButton", "Canvas/vehicleSelectionPanel/SelectButton",
        "Canvas/ModePanel/Mode1Button", "Canvas/LevelPanel/Levels/LevelButton1"};
    const std::vector<Vec2> menu = menuButtons(paths);
    ASSERT_EQ(menu.size(), paths.size());

    const VirtualScreen screen(1280, 720);
    const fs::path file = dir.path() / "run.txt", log = dir.path() / "run.log";
    Launch how = windowLaunch();
    const std::vector<std::string> env = screen.environment();
    how.env.insert(how.env.end(), env.begin(), env.end());
    how.log = log;
    const pid_t game = startProgram(
        {kGame, "--assets", assets.string(), "--data-dir", (dir.path() / "data").string(),
         "--record", file.string(), "--digest", "--no-ads", "--seconds", "40"},
        how);
    ASSERT_GT(game, 0);
    XPointer mouse(screen.display());
    std::string stuck;
    for (size_t i = 0; i < paths.size() && stuck.empty(); ++i)
        if (!clickUntil(mouse, menu[i], file, "click " + paths[i])) stuck = paths[i];
    if (stuck.empty() && !waitFor(log, "scene load failed", 10)) stuck = "the level's loading";
    const Vec2 errorMenu = NoticeOverlay::menuButtonRect(UiLayout(1280, 720)).centre();
    if (stuck.empty() && !clickUntil(mouse, errorMenu, file, "\nmenu\n"))
        stuck = "the error screen's Main menu";
    // The menu opened afresh: its main panel is up again.
    if (stuck.empty() && !clickUntil(mouse, menu[0], file, "click " + paths[0], 2))
        stuck = "the new menu's " + paths[0];
    const GameRun recorded{waitProgram(game), readText(log)};
    ASSERT_EQ(stuck, "") << recorded.output;
    ASSERT_EQ(recorded.code, 0) << recorded.output;

    const GameRun replayed = runGame(
        kGame, "--headless --digest --assets " + assets.string() + " --replay " + file.string());
    EXPECT_EQ(replayed.code, 0) << replayed.output;
    expectSameEnding(recorded, replayed);
    EXPECT_NE(replayed.output.find("ended in scene MainMenu"), std::string::npos)
        << replayed.output;
}

class BrokenReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = dir_.path() / "run.txt";
        const GameRun r =
            runGame(kGame, "--headless --level 10 --seconds 1 --record " + file_.string() +
                               " --data-dir " + (dir_.path() / "data").string());
        ASSERT_EQ(r.code, 0) << r.output;
        text_ = readText(file_);
    }
    // The recording with line `n` (from 1) replaced.
    fs::path withLine(int n, const std::string& line) {
        std::istringstream in(text_);
        std::string out, l;
        for (int i = 1; std::getline(in, l); ++i) out += (i == n ? line : l) + "\n";
        const fs::path p = dir_.path() / ("broken" + std::to_string(n) + ".txt");
        writeText(p, out);
        return p;
    }
    int lines() const { return int(std::count(text_.begin(), text_.end(), '\n')); }

    TempDir dir_;
    fs::path file_;
    std::string text_;
};

TEST_F(BrokenReplay, ADamagedLineIsAnErrorNamingItsLine) {
    struct Case {
        int line;  // 0: the line before "end"
        std::string text, message;
    };
    const Case cases[] = {
        {1, "fieldwork replay 7", "a replay of format 7; this game reads format 1"},
        {1, "PK\x03\x04", "not a replay"},
        {3, "options --level 10", "the header lacks its \"assets\" line"},
        {0, "axis throttle fast", "\"fast\" is not a number"},
        {0, "frames 2", "\"frames\" takes 2 values, not 1"},
        {0, "frames 1 -0.5", "a frame lasts more than 0 and at most 1 s"},
        {0, "load 2 10 7", "\"7\" is not a whole number from 0 to 3"},
        {0, "teleport Tractors/Tractor1", "unknown item \"teleport\""},
        {0, "click Canvas%2", "\"Canvas%2\" is not a name"},
        {0, "menu MainMenu", "\"menu\" takes 0 values, not 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int n = c.line ? c.line : lines() - 1;
        const fs::path p = withLine(n, c.text);
        const GameRun r = replayHeadless(p);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(p.string() + ":" + std::to_string(n) + ": " + c.message),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("fieldwork: ended"), std::string::npos) << "it played";
    }
}

TEST_F(BrokenReplay, AWrongFrameCountAtTheEndIsDamage) {
    const fs::path p = withLine(lines(), "end 5");
    const GameRun r = replayHeadless(p);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(":" + std::to_string(lines()) + ": it says 5 frames but holds 60"),
              std::string::npos)
        << r.output;
}

TEST_F(BrokenReplay, OneFromAnotherBuildOrOtherScenesIsRefusedPlainly) {
    struct Case {
        int line;
        std::string text, message;
    };
    const Case cases[] = {
        {2, "build 0.1.0 0123456789abcdef",
         "was recorded by another build of the game (build 0.1.0 0123456789abcdef; this is "
         "build "},
        {3, "assets 0000000000000000", "was recorded with other scene files or settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GameRun r = replayHeadless(withLine(c.line, c.text));
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find("cannot play"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("fieldwork: ended"), std::string::npos) << "it played";
    }
}

// A run that stopped before writing its last line (a crash) still plays as far as it went.
TEST_F(BrokenReplay, ARunCutShortPlaysAsFarAsItWentAndSaysSo) {
    const GameRun full = replayHeadless(file_);
    ASSERT_EQ(full.code, 0) << full.output;
    EXPECT_NE(full.output.find("after 1.00 s of game time; level 10 in play"), std::string::npos)
        << full.output;
    const fs::path p = withLine(lines(), "");
    const GameRun cut = replayHeadless(p);
    EXPECT_EQ(cut.code, 0) << cut.output;
    EXPECT_NE(cut.output.find("has no \"end\" line"), std::string::npos) << cut.output;
    EXPECT_EQ(endingLines(cut.output), endingLines(full.output));
}

}  // namespace
}  // namespace fw::test
