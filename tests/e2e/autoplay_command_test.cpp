// The built-in player from the command line: the game binary, its lines and its store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;

using fw::test::GameRun;
using fw::test::TempDir;

// The driver's lines only, unless the errors are wanted too.
GameRun runGame(const std::string& args, bool withErrors = false) {
    return fw::test::runGame(FW_BINARY, args, withErrors);
}

GameRun runGameWithErrors(const std::string& args) {
    return runGame(args, true);
}

// The store as a second run of the game sees it.
nlohmann::json storeIn(const TempDir& dir) {
    // Both files lie beside the "data" directory, not in it, so the store being read is left as
    // the first run wrote it.
    const fs::path script = dir.path() / "dump.txt", dump = dir.path() / "state.json";
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(script) << "dump " << dump.string() << "\nquit\n";
    const GameRun r = runGame("--headless --data-dir " + (dir.path() / "data").string() +
                              " --script " + script.string());
    EXPECT_EQ(r.code, 0);
    std::ifstream in(dump);
    // Without a dump the result is a null value; parsing an unopened stream would throw instead.
    if (!in) return {};
    return nlohmann::json::parse(in)["store"];
}

std::string autoplay(const TempDir& dir, const std::string& levels) {
    // Uses the same "data" directory that storeIn reads, which is how a test sees what this run
    // saved.
    return "--headless --autoplay --levels " + levels + " --data-dir " +
           (dir.path() / "data").string();
}

TEST(Autoplay, PlaysTheListedLevelsInOrderAndTheCoinsAddUp) {
    TempDir dir;
    // The list mixes a single level and a range, out of number order: it must play 10, 5, 6 and
    // not be sorted.
    const GameRun r = runGame(autoplay(dir, "10,5-6"));
    EXPECT_EQ(r.code, 0) << r.output;
    const size_t a = r.output.find("level 10: complete"), b = r.output.find("level 5: complete"),
                 c = r.output.find("level 6: complete");
    // These asserts must come before the order checks: npos is the largest size_t, so a missing
    // level 6 would still pass b < c.
    ASSERT_NE(a, std::string::npos) << r.output;
    ASSERT_NE(b, std::string::npos) << r.output;
    ASSERT_NE(c, std::string::npos) << r.output;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Each line says what its level paid and what is stored after it.
    EXPECT_NE(r.output.find("paid 1000 coins, 1000 coins in all\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("paid 1000 coins, 3000 coins in all\n"), std::string::npos) << r.output;
    // Read back by a second process, so the 3 x 1000 coins must have reached the disk and not just
    // the printed lines.
    const nlohmann::json store = storeIn(dir);
    EXPECT_EQ(store.value("Coin", 0), 3000) << store;
}

TEST(Autoplay, WrongLevelListsExitWithCode2) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The bad lists cover both ends of the range 1 to 10, a non-number, a falling range and an
    // empty item; the rest are options missing their value or partner, in conflict, or out of
    // range.
    const Case cases[] = {
        {"--headless --autoplay --levels 0", "--levels needs levels from 1 to 10"},
        {"--headless --autoplay --levels 11", "not \"11\""},
        {"--headless --autoplay --levels 2-x", "not \"2-x\""},
        {"--headless --autoplay --levels 5-3", "not \"5-3\""},
        {"--headless --autoplay --levels 2,,3", "not \"2,,3\""},
        {"--headless --autoplay --levels", "--levels needs a list of levels"},
        {"--headless --levels 2", "--levels goes with --autoplay"},
        {"--headless --digest", "--digest goes with --autoplay"},
        {"--headless --autoplay --level 2", "--autoplay chooses its own levels"},
        {"--headless --autoplay --vehicle 4", "--vehicle needs a whole number from 0 to 3"},
    };
    for (const auto& c : cases) {
        // The error output is included here because the expected message is searched for in it.
        const GameRun r = runGameWithErrors(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

}  // namespace
