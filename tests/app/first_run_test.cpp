// What a newcomer meets on a first run: a window run without a display says so instead of
// playing invisibly, a headless run ends with one line saying where it got to, a first start is
// not a fault, and nothing is written outside the folders a run was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/engine.h"
#include "support/game_process.h"
#include "support/virtual_screen.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::TempDir;

std::string testGame(const TempDir& dir) {
    return "--assets " + std::string(FW_TEST_ASSETS) + " --data-dir " +
           (dir.path() / "data").string();
}

// SDL's video leaves D-Bus's and Mesa's own allocations behind, which the sanitizers' leak check
// would report at exit; address errors are still reported.
constexpr const char* kVideoRunEnvironment = "ASAN_OPTIONS=detect_leaks=0";

std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(FirstRun, AWindowRunWithoutAUsableDisplaySaysSoAndExits2) {
    struct Case {
        const char* environment;
        const char* reason;
    };
    const Case cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "no display (DISPLAY is not set)"},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711",
         "the display :4711 cannot be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        TempDir dir;
        // The timeout only ends a run that would otherwise go on invisibly.
        const GameRun r = test::runGame(
            std::string(c.environment) + " " + kVideoRunEnvironment + " timeout 60 " + FW_BINARY,
            testGame(dir));
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_EQ(r.output, std::string("fieldwork: cannot open the game window: ") + c.reason +
                                "; play without a window with --headless or --autoplay\n");
        EXPECT_FALSE(fs::exists(dir.path() / "data"));  // nothing was opened
    }
}

TEST(FirstRun, PlayWithoutADisplayRefusesBeforeBuildingAndExits2) {
    const GameRun r = test::runGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                        std::string(FW_SOURCE_DIR) + "/tools/play",
                                    "");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_EQ(r.output.rfind("play: there is no display to open the game window on.", 0), 0u)
        << r.output;
    EXPECT_NE(r.output.find("tools/play --autoplay"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("cmake"), std::string::npos) << "nothing was built: " << r.output;
}

TEST(FirstRun, HeadlessRunsEndWithWhereTheyGotTo) {
    TempDir dir;
    const fs::path steps = dir.path() / "steps.txt";
    std::ofstream(steps) << "set-int Coin 1500\nwait 0.5\n";
    struct Case {
        std::string args;
        const char* summary;
    };
    const Case cases[] = {
        {testGame(dir) + " --headless --frames 10",
         "fieldwork: ended in scene First after 0.17 s of game time; coins 0"},
        {testGame(dir) + " --headless --script " + steps.string(),
         "fieldwork: ended in scene First after 0.50 s of game time; coins 1500"},
        {"--assets " + std::string(FW_GAME_ASSETS) + " --data-dir " + (dir.path() / "d2").string() +
             " --headless --level 3 --seconds 1",
         "fieldwork: ended in scene Gameplay after 1.00 s of game time; level 3 in play; "
         "coins 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = test::runGame(FW_BINARY, c.args, false);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(lastLine(r.output), c.summary) << r.output;
    }
    // The driver's game time is its own; where it ended and what it earned are the rules'.
    const GameRun autoplay =
        test::runGame(FW_BINARY,
                      "--assets " + std::string(FW_GAME_ASSETS) + " --data-dir " +
                          (dir.path() / "d3").string() + " --autoplay --levels 6",
                      false);
    EXPECT_EQ(autoplay.code, 0) << autoplay.output;
    const std::string summary = lastLine(autoplay.output);
    EXPECT_EQ(summary.rfind("fieldwork: ended in scene Gameplay after ", 0), 0u) << summary;
    EXPECT_TRUE(summary.ends_with(" s of game time; level 6 complete; coins 1000")) << summary;
}

TEST(FirstRun, AFirstStartIsAnInformationLineNotAWarning) {
    TempDir dir;
    const std::string args = testGame(dir) + " --headless --frames 2";
    const GameRun first = test::runGame(FW_BINARY, args);
    EXPECT_EQ(first.output.substr(0, first.output.find('\n') + 1),
              "fieldwork: no saved progress yet; a new game starts in " +
                  (dir.path() / "data").string() + "\n");
    EXPECT_EQ(first.output.find("warning"), std::string::npos) << first.output;
    const GameRun second = test::runGame(FW_BINARY, args);
    EXPECT_EQ(second.output.find("no saved progress"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("warning"), std::string::npos) << second.output;
}

TEST(FirstRun, AWindowRunPrintsOnlyTheGamesOwnLines) {
    if (!test::VirtualScreen::available())
        GTEST_SKIP() << "Xvfb is not installed (tools/bootstrap installs it)";
    TempDir dir;
    // No sound card here, as on most test machines: the sound library must not speak for us.
    const test::VirtualScreen screen(1280, 720);
    test::Launch how;
    how.env = {kVideoRunEnvironment};
    const GameRun r = screen.run({FW_BINARY, "--assets", FW_GAME_ASSETS, "--data-dir",
                                  (dir.path() / "data").string(), "--seconds", "1"},
                                 how);
    EXPECT_EQ(r.code, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.starts_with("fieldwork: no saved progress yet; ") ||
                    line.starts_with("warning: sound: no audio device"));
    }
}

// Points HOME at `home` and unsets XDG_DATA_HOME and XDG_STATE_HOME while it lives, as a machine
// without any player data would be.
class FreshHome {
  public:
    explicit FreshHome(const fs::path& home) {
        saveAndSet("HOME", home.c_str(), home_);
        saveAndSet("XDG_DATA_HOME", nullptr, xdg_);
        saveAndSet("XDG_STATE_HOME", nullptr, state_);
    }
    ~FreshHome() {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", xdg_);
        restore("XDG_STATE_HOME", state_);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

  private:
    static void saveAndSet(const char* name, const char* value, std::optional<std::string>& old) {
        if (const char* v = std::getenv(name)) old = v;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    static void restore(const char* name, const std::optional<std::string>& old) {
        if (old)
            ::setenv(name, old->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> home_, xdg_, state_;
};

TEST(TestRuns, EveryTestHasAnEmptyHomeAndDataFolderOfItsOwn) {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(name);
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(fs::is_directory(value));
        EXPECT_TRUE(fs::is_empty(value));
    }
}

TEST(TestRuns, TheSuitesGameRunsLeaveHomeUntouched) {
    TempDir home("fieldwork-home"), dir;
    {
        const FreshHome fresh(home.path());
        const fs::path steps = dir.path() / "steps.txt";
        std::ofstream(steps) << "set-int levels 3\nwait 0.2\n";
        EXPECT_EQ(test::runGame(FW_BINARY, testGame(dir) + " --headless --frames 10").code, 0);
        EXPECT_EQ(
            test::runGame(FW_BINARY, testGame(dir) + " --headless --script " + steps.string()).code,
            0);
        EXPECT_EQ(test::runGame(FW_BINARY, "--help").code, 0);
        EXPECT_EQ(test::runGame(FW_BINARY, "--frames x").code, 2);
        const Engine inMemory{EngineOptions{}};
    }
    EXPECT_TRUE(fs::is_empty(home.path()));
    // The runs did keep what they saved, in the folder they were given.
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "progress.db"));
}

}  // namespace
}  // namespace fw::app
