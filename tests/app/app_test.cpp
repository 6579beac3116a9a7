/*
 * Checks the game from two sides: most tests run the built binary and judge it by its exit code,
 * its output and the files it leaves, while a few call parseOptions or StepScript::parse directly.
 * Tests that need to look inside a run write a step script to a temporary folder, pass it with
 * --script and read back the JSON that its dump step wrote. Runs given the same TempDir share one
 * data folder, so what the first run stores is there for the next. Exit code 2 stands for bad
 * arguments or a bad script, and 1 for a run that failed over its game data.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/step_script.h"
#include "platform/core/math.h"
#include "support/game_process.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::TempDir;

// Fixes the binary under test. The call inside must stay qualified, because the plain name would
// find this one-argument function instead of the helper.
GameRun runGame(const std::string& args) {
    return test::runGame(FW_BINARY, args);
}

// Reads in binary so that two copies of a file can be compared byte for byte. A file that cannot
// be opened comes back as an empty string, not as an error.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The data folder is named here but not created, so a test can tell from its absence that the game
// stopped before it opened the store. Calling this twice with one TempDir gives both runs the same
// store.
std::string gameArgs(const TempDir& dir) {
    return "--headless --assets " + std::string(FW_TEST_ASSETS) + " --data-dir " +
           (dir.path() / "data").string();
}

TEST(CommandLine, WrongArgumentsGiveAClearMessageAndExitCode2) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Messages are matched as substrings, so a row may give just the start of one. For the
    // clashing pairs the option that comes later is named first: "--fullscreen --windowed"
    // complains about --windowed, and the swapped order about --fullscreen. The '' rows pass an
    // argument that is present but empty, which gets a different message from one that is missing.
    const Case cases[] = {
        {"--frobnicate", "unknown argument \"--frobnicate\""},
        {"--frames", "--frames needs a number of frames"},
        {"--frames ten", "--frames needs a whole number of frames, not \"ten\""},
        {"--frames -3", "--frames needs a whole number of frames"},
        {"--seconds abc", "--seconds needs a number of seconds"},
        {"--data-dir", "--data-dir needs a folder"},
        {"--data-dir ''", "--data-dir needs a folder, not an empty text"},
        {"--script ''", "--script needs a file, not an empty text"},
        {"--headless --frames 3 --headless", "--headless is given twice"},
        {"--level 2 --level 3", "--level is given twice"},
        {"--fullscreen --windowed", "--windowed goes against --fullscreen"},
        {"--windowed --fullscreen", "--fullscreen goes against --windowed"},
        {"--screenshot shot.png --headless", "--screenshot needs the window"},
        {"--replay run.txt --level 2", "--replay goes without --level"},
        {"--replay run.txt --data-dir d", "--replay goes without --data-dir"},
        {"--record run.txt --script steps.txt", "--record goes without --script"},
        {"--record ''", "--record needs a file, not an empty text"},
        {"--digest", "--digest goes with --autoplay, --record or --replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = runGame(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        // The usage text has to follow the specific message, so both are looked for in the same
        // output.
        EXPECT_NE(r.output.find("usage: fieldwork"), std::string::npos) << c.args;
    }
}

TEST(CommandLine, HelpListsTheOptions) {
    const GameRun r = runGame("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"--headless", "--data-dir", "--seconds", "--frames", "--script"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

// Calls parseOptions in this process, so no game is started. Without --at the screenshot time
// falls back to the value of --seconds, wherever that option stands in the list.
TEST(CommandLine, AScreenshotWithoutAtIsTakenWhenTheRunEnds) {
    struct Case {
        std::vector<std::string> args;
        double at;
    };
    // With "--seconds 5" alone the time is 5, and adding "--at 1.5" makes it 1.5. An explicit
    // "--at 0" must stay 0, so a given zero has to be told apart from an option left out. --frames
    // does not supply a time, so 100 frames still leaves 0.
    const Case cases[] = {
        {{"--seconds", "5", "--screenshot", "f.png"}, 5},
        {{"--screenshot", "f.png", "--seconds", "5"}, 5},
        {{"--seconds", "5", "--screenshot", "f.png", "--at", "1.5"}, 1.5},
        {{"--at", "0", "--seconds", "5", "--screenshot", "f.png"}, 0},
        {{"--screenshot", "f.png"}, 0},
        {{"--screenshot", "f.png", "--frames", "100"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        std::string error;
        const auto o = parseOptions(c.args, error);
        // Stops the test here on a refusal, since reading screenshotAt through an empty optional
        // would be undefined.
        ASSERT_TRUE(o.has_value()) << error;
        EXPECT_DOUBLE_EQ(o->screenshotAt, c.at);
    }
}

TEST(CommandLine, HeadlessRunForTenFramesExitsCleanly) {
    TempDir dir;
    const GameRun r = runGame(gameArgs(dir) + " --frames 10");
    EXPECT_EQ(r.code, 0) << r.output;
}

// The assets folder named here does not exist inside the fresh temporary folder. The assets must
// be checked before the store is made, otherwise a failed start would leave an empty data folder
// behind.
TEST(CommandLine, MissingGameDataIsAClearFailureThatMakesNoStore) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const GameRun r = runGame("--headless --frames 1 --assets " +
                              (dir.path() / "nowhere").string() + " --data-dir " + data.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("build_list.json: cannot be read"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(data));
}

TEST(StepScripts, BadLinesAreErrorsWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "steps:2: unknown step \"jump\""},
        {"wait\n", "steps:1: expected: wait SECONDS"},
        {"wait -1\n", "steps:1: wait needs a number of seconds, not \"-1\""},
        {"# note\n\nslide A/B loud\n", "steps:3: \"loud\" is not a number"},
        {"set-int Coin 1.5\n", "steps:1: set-int needs a 32-bit whole number"},
        {"set-int Coin 99999999999\n", "steps:1: set-int needs a 32-bit whole number"},
        {"click \"Canvas/No end\n", "steps:1: unclosed quote"},
        {"quit now\n", "steps:1: expected: quit"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(StepScript::parse(c.text, "steps", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    }
}

// Numbers at the edges of what the game can hold: accepted (empty error) or refused by name.
TEST(StepScripts, NumberEdges) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Pairs of rows sit on either side of a limit: a wait of 150119987579016 s passes and one
    // second more is refused, as are 2147483647 and 2147483648 for a 32-bit integer. 1e39 is
    // finite as a double but beyond the largest float, about 3.4028e38, so it is "too large",
    // while 3.4e38 still fits. Infinities and nan are refused as not being numbers.
    const Case cases[] = {
        {"wait 1e300", "wait of 1e300 s is more than the game can count"},
        {"wait 150119987579017",
         "wait of 150119987579017 s is more than the game can count (at most 150119987579016 s)"},
        {"wait 150119987579016", ""},
        {"wait 1e-9", ""},
        {"wait inf", "wait needs a number of seconds, not \"inf\""},
        {"set-float Sfxvalue 1e39", "\"1e39\" is too large"},
        {"set-float Sfxvalue -1e39", "\"-1e39\" is too large"},
        {"set-float Sfxvalue inf", "\"inf\" is not a number"},
        {"set-float Sfxvalue -infinity", "\"-infinity\" is not a number"},
        {"set-float Sfxvalue nan", "\"nan\" is not a number"},
        {"set-float Sfxvalue 3.4e38", ""},
        {"set-float Sfxvalue -3.4e38", ""},
        {"slide Canvas/Volume 1e39", "\"1e39\" is too large"},
        {"set-int Coin 2147483647", ""},
        {"set-int Coin -2147483648", ""},
        {"set-int Coin 2147483648", "set-int needs a 32-bit whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const bool ok = StepScript::parse(c.text, "steps", error).has_value();
        // An empty error text marks a row that must parse.
        if (*c.error == 0) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(std::string("steps:1: ") + c.error), std::string::npos) << error;
        }
    }
}

// The quotes keep "Main Menu" from being split at its space, and they are gone from the parsed
// step. A path ends up in the step's text and a wait's seconds in its number.
TEST(StepScripts, QuotedPathsKeepTheirSpaces) {
    std::string error;
    auto s = StepScript::parse("click \"Canvas/Main Menu/Play\"\nwait 0.5\n", "steps", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->steps.size(), 2u);
    EXPECT_EQ(s->steps[0].text, "Canvas/Main Menu/Play");
    EXPECT_DOUBLE_EQ(s->steps[1].number, 0.5);
}

TEST(StepScripts, BadScriptFileExitsWith2BeforeRunning) {
    TempDir dir;
    const fs::path steps = dir.path() / "steps.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game opens it. The first line is valid, so the test also shows that a fault
    // further down stops the run before any step is carried out.
    std::ofstream(steps) << "wait 1\nfly away\n";
    const GameRun r = runGame(gameArgs(dir) + " --script " + steps.string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("steps.txt:2: unknown step \"fly\""), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.path() / "data"));  // checked before the store was opened
}

// A missing or malformed file makes parse throw, which fails the calling test instead of handing
// it an empty value.
nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Takes one dump before and one after a set of steps, some of which aim at controls that cannot
// take them. Such steps leave a warning and the run still ends with 0.
TEST(StepScripts, DumpShowsWhatThePlayerSees) {
    TempDir dir;
    const fs::path steps = dir.path() / "steps.txt";
    const fs::path before = dir.path() / "before.json", after = dir.path() / "after.json";
    std::ofstream(steps) << "wait 0.5\n"
                         << "dump " << before.string() << "\n"
                         << "slide Canvas/Volume 0.2\n"
                         << "slide Canvas/Hidden 0.9\n"
                         << "click Canvas/Locked\n"
                         << "click Canvas/Nowhere\n"
                         << "set-int Coin 2500\n"
                         << "set-float Sfxvalue 0.25\n"
                         << "wait 0.1\n"
                         << "dump " << after.string() << "\n";
    const GameRun r = runGame(gameArgs(dir) + " --script " + steps.string());
    // Without a clean run the dumps may not exist, so there is no point in going on to read them.
    ASSERT_EQ(r.code, 0) << r.output;

    const auto a = readJson(before);
    EXPECT_EQ(a["scene"]["index"], 0);
    EXPECT_EQ(a["scene"]["name"], "First");
    // The wait of 0.5 s comes out as 30 frames, so a headless run steps 60 frames per second of
    // game time.
    EXPECT_EQ(a["frame"], 30);
    EXPECT_EQ(a["texts"]["Canvas/Title"], "hello");
    // JSON holds the number as a double, so it is brought back to float before the comparison.
    EXPECT_FLOAT_EQ(a["images"]["Canvas/Bar"]["fillAmount"].get<float>(), 0.25f);
    EXPECT_FLOAT_EQ(a["sliders"]["Canvas/Volume"].get<float>(), 0.5f);
    EXPECT_EQ(a["buttons"]["Canvas/Locked"]["usable"], false);
    EXPECT_EQ(a["sounds"]["Music"]["playing"], true);
    EXPECT_FLOAT_EQ(a["sounds"]["Music"]["volume"].get<float>(), 0.7f);
    // The check inside the loop runs only if the object is listed. This flag makes the test fail
    // when Canvas/Hidden is absent, as inactive objects must still appear in the dump.
    bool sawHidden = false;
    for (const auto& o : a["objects"])
        if (o["path"] == "Canvas/Hidden") {
            sawHidden = true;
            EXPECT_EQ(o["active"], false);
        }
    EXPECT_TRUE(sawHidden);

    const auto b = readJson(after);
    EXPECT_FLOAT_EQ(b["sliders"]["Canvas/Volume"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(b["sliders"]["Canvas/Hidden"].get<float>(), 0.f);  // not live: untouched
    EXPECT_EQ(b["store"]["Coin"], 2500);
    EXPECT_FLOAT_EQ(b["store"]["Sfxvalue"].get<float>(), 0.25f);
    // The whole list is flattened to one string, so the checks do not depend on the order of the
    // warnings or on the rest of their wording.
    std::string warnings = b["warnings"].dump();
    EXPECT_NE(warnings.find("Canvas/Locked is not live or not usable"), std::string::npos);
    EXPECT_NE(warnings.find("Canvas/Hidden is not live or not usable"), std::string::npos);
    EXPECT_NE(warnings.find("no button at Canvas/Nowhere"), std::string::npos);
    EXPECT_TRUE(b["log"].empty());  // runtime warnings never reach the game's log
}

// Level 4 opens with the tractor on the road and the trolley to hitch far off to its right:
// the driving screen's pointer is at the right edge with the trolley's distance on the ground,
// and the walking screen's, whose controls are down, is not shown.
TEST(StepScripts, DumpTellsWhereTheGoalPointerPoints) {
    TempDir dir;
    const fs::path steps = dir.path() / "steps.txt", dump = dir.path() / "dump.json";
    std::ofstream(steps) << "wait 6\ndump " << dump.string() << "\n";
    const GameRun r =
        runGame("--headless --level 4 --vehicle 0 --assets " + std::string(FW_GAME_ASSETS) +
                " --data-dir " + (dir.path() / "data").string() + " --script " + steps.string());
    ASSERT_EQ(r.code, 0) << r.output;
    const auto d = readJson(dump);
    std::map<std::string, Vec3> at;
    // Indexes the positions by object path. If two objects share a path, the later one in the dump
    // wins.
    for (const auto& o : d["objects"])
        at[o["path"]] = Vec3(o["position"][0], o["position"][1], o["position"][2]);
    const Vec3 from = at["Tractors/Tractor1"], to = at["Levels/Level4/dummtTrolly"];
    // Measures over the ground from x and z alone, so a difference in height does not count. The
    // pointer's own figure has to come within 3 m of this.
    const float metres = glm::length(Vec2(to.x - from.x, to.z - from.z));
    const auto& driving = d["pointers"]["VehicleCanvas/GoalLine/GoalPointer"];
    ASSERT_EQ(driving["shown"], true) << driving.dump();
    EXPECT_NEAR(driving["metres"].get<float>(), metres, 3.f);
    EXPECT_GT(driving["direction"][0].get<float>(), 0.9f);
    // On a 1280-pixel-wide screen this means beyond x = 1152, the rightmost tenth.
    EXPECT_GT(driving["at"][0].get<float>(), 1280 * 0.9f);
    EXPECT_EQ(d["pointers"]["TpcCanvas/GoalLine/GoalPointer"]["shown"], false);
}

TEST(StepScripts, StoredValuesOutliveTheRun) {
    TempDir dir;
    const fs::path steps = dir.path() / "steps.txt", dump = dir.path() / "dump.json";
    std::ofstream(steps) << "set-int levels 4\n";
    ASSERT_EQ(runGame(gameArgs(dir) + " --script " + steps.string()).code, 0);
    // Replaces the script with one that sets nothing, so the 4 read back below can only have come
    // from what the first run saved.
    std::ofstream(steps, std::ios::trunc) << "dump " << dump.string() << "\n";
    ASSERT_EQ(runGame(gameArgs(dir) + " --script " + steps.string()).code, 0);
    EXPECT_EQ(readJson(dump)["store"]["levels"], 4);
}

// A dump aimed at the stored progress (by its name, by a path through "..", or at its journal) is
// refused and the store is left as it was; so is a pipe, which would wait for a reader.
TEST(StepScripts, ADumpNeverWritesOverTheStoredProgress) {
    TempDir dir;
    const fs::path data = dir.path() / "data", steps = dir.path() / "steps.txt";
    std::ofstream(steps) << "set-int Coin 777\n";
    ASSERT_EQ(runGame(gameArgs(dir) + " --script " + steps.string()).code, 0);
    const fs::path pipe = dir.path() / "pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Taken after the first run has stored its 777 and before any refused dump, so it is the state
    // that each run below must leave untouched.
    const std::string saved = readBytes(data / "progress.db");
    // The second path reaches the same file through "..", so comparing the names as text would not
    // catch it.
    for (const fs::path& target : {data / "progress.db", data / ".." / "data" / "progress.db",
                                   data / "progress.db-journal", pipe}) {
        SCOPED_TRACE(target.string());
        std::ofstream(steps, std::ios::trunc) << "dump " << target.string() << "\n";
        const GameRun r = runGame(gameArgs(dir) + " --script " + steps.string());
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.output.find("will not write"), std::string::npos) << r.output;
        EXPECT_EQ(readBytes(data / "progress.db"), saved);
    }
}

// The game's own scenes with the main menu's file broken, as a bad update could leave it.
fs::path assetsWithBrokenMenu(const TempDir& dir) {
    // Works on copies below the temporary folder, so the source tree stays whole. The parent
    // folder is made first because a recursive copy creates its target folder but not the folders
    // above it.
    const fs::path assets = dir.path() / "assets";
    fs::create_directories(assets);
    fs::copy(fs::path(FW_SOURCE_DIR) / "scenes", assets / "scenes", fs::copy_options::recursive);
    fs::copy(fs::path(FW_SOURCE_DIR) / "config", assets / "config", fs::copy_options::recursive);
    // The JSON breaks off inside an open list, so the file is there and readable but cannot be
    // parsed.
    std::ofstream(assets / "scenes" / "main_menu.json", std::ios::trunc) << "{\"objects\": [";
    return assets;
}

TEST(Problems, AMenuThatCannotLoadEndsAHeadlessRunWithItsMessageNotAFrozenSplash) {
    TempDir dir;
    const fs::path assets = assetsWithBrokenMenu(dir);
    // The 30 s limit keeps the test from hanging. A run that sat on the splash until then would
    // not report the failed scene that the checks below look for.
    const GameRun r = runGame("--headless --seconds 30 --assets " + assets.string() +
                              " --data-dir " + (dir.path() / "data").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("a scene did not load"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("main_menu.json"), std::string::npos) << r.output;
}

TEST(Problems, DamagedProgressIsKeptAsideAndThePlayerIsTold) {
    TempDir dir;
    const fs::path data = dir.path() / "data", dump = dir.path() / "dump.json";
    // The folder has to be made here because the file is planted before the game's first run, and
    // opening a stream does not create folders.
    fs::create_directories(data);
    std::ofstream(data / "progress.db") << std::string(3000, 'x');
    const fs::path steps = dir.path() / "steps.txt";
    std::ofstream(steps) << "dump " << dump.string() << "\n";
    // Damaged progress must not stop the game: the run ends with 0, and the trouble shows in the
    // notices and in the file set aside.
    ASSERT_EQ(runGame(gameArgs(dir) + " --script " + steps.string()).code, 0);
    const auto notices = readJson(dump)["notices"];
    // Checked with an assert because the next line reads the first entry.
    ASSERT_EQ(notices.size(), 1u) << notices.dump();
    EXPECT_NE(notices[0]["text"].get<std::string>().find("damaged"), std::string::npos);
    EXPECT_TRUE(fs::exists(data / "progress.db.damaged-1"));
}

}  // namespace
}  // namespace fw::app
