/*
 * Checks the two lookups that decide which folders a run uses, one for player data and one for
 * game assets. Each test is a table of inputs and the folder expected, run row by row. The data
 * folder rows are plain strings, while the asset rows also need real folders in a temporary
 * directory.
 */
#include "app/paths.h"

#include <gtest/gtest.h>

#include "support/game_process.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

TEST(Paths, TheDataFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/fieldwork"},
        {nullptr, "/home/p", "/home/p/.local/share/fieldwork"},
        {"", "/home/p", "/home/p/.local/share/fieldwork"},
        {"relative/data", "/home/p", "/home/p/.local/share/fieldwork"},  // ignored
        {"./data", nullptr, ""},
        {nullptr, "", ""},  // nowhere: the store stays in memory
    };
    for (const auto& c : cases) {
        // Either value may be null, and a std::string must not be built from a null pointer.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(defaultDataDir(c.xdg, c.home), fs::path(c.folder));
    }
}

TEST(Paths, GameDataIsFoundFromTheOptionTheEnvironmentTheInstallOrTheSourceTree) {
    test::TempDir dir;
    const fs::path installed = dir.path() / "prefix" / "share" / "fieldwork";
    const fs::path bin = dir.path() / "prefix" / "bin";
    fs::create_directories(installed);
    fs::create_directories(bin);
    const fs::path fromBin = bin / ".." / "share" / "fieldwork";
    const fs::path noData = dir.path() / "bare" / "bin" / ".." / "share" / "fieldwork";
    struct Case {
        const char* what;
        AssetSources sources;
        fs::path found;
    };
    // Paths compare by their text, so the third row passes only if the "bin/.." in fromBin is
    // resolved to give `installed`. The folder in noData is never created, which is why that row
    // falls through to "/src".
    const Case cases[] = {
        {"option first", {"/opt/a", "/opt/b", fromBin, "/src"}, "/opt/a"},
        {"then the environment", {"", "/opt/b", fromBin, "/src"}, "/opt/b"},
        {"then beside the binary", {"", "", fromBin, "/src"}, installed},
        {"no data folder beside it", {"", nullptr, noData, "/src"}, "/src"},
        {"binary folder unknown", {"", nullptr, "", "/src"}, "/src"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findAssets(c.sources), c.found);
    }
}

}  // namespace
}  // namespace fw::app
