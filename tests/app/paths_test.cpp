/*
 * Checks which folders the game picks for its data, its progress and its assets, by running three
 * path functions over tables of inputs and expected paths. Values that would come from the
 * environment go in as plain arguments, so no test sets a variable. The progress and asset tests
 * also build real files or folders in a temporary directory, because those answers depend on what
 * is on disk.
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
    // An empty or relative first value counts as unset and falls back to the home; with no usable
    // home either, the result is an empty path.
    const Case cases[] = {
        {"/data", "/home/p", "/data/fieldwork"},
        {nullptr, "/home/p", "/home/p/.local/share/fieldwork"},
        {"", "/home/p", "/home/p/.local/share/fieldwork"},
        {"relative/data", "/home/p", "/home/p/.local/share/fieldwork"},  // ignored
        {"./data", nullptr, ""},
        {nullptr, "", ""},  // nowhere: the store stays in memory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(defaultDataDir(c.xdg, c.home), fs::path(c.folder));
    }
}

TEST(Paths, ProgressHasAFolderOfItsOwnAndAnOldProgressFileIsStillUsed) {
    struct Case {
        const char* what;
        const char* state;  // XDG_STATE_HOME below the home, or unset
        bool oldFile, newFile;
        const char* used;
    };
    const Case cases[] = {
        {"a first start", nullptr, false, false, ".local/state/fieldwork"},
        {"a first start, XDG_STATE_HOME set", "st", false, false, "st/fieldwork"},
        {"only an old file", nullptr, true, false, ".local/share/fieldwork"},
        {"only an old file, XDG_STATE_HOME set", "st", true, false, ".local/share/fieldwork"},
        {"both: the new one wins", nullptr, true, true, ".local/state/fieldwork"},
        {"only a new file", nullptr, false, true, ".local/state/fieldwork"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh home for each row, so one row's progress files cannot sway the next.
        test::TempDir home;
        const std::string newDir =
            c.state ? std::string(c.state) + "/fieldwork" : std::string(".local/state/fieldwork");
        if (c.oldFile) home.write(".local/share/fieldwork/progress.db", "old");
        if (c.newFile) home.write(newDir + "/progress.db", "new");
        // "st" is joined to the temporary home because only an absolute value is honoured; an
        // unset one must reach the call as null.
        const std::string state = c.state ? (home.path() / c.state).string() : "";
        EXPECT_EQ(progressDir(c.state ? state.c_str() : nullptr, nullptr, home.path().c_str()),
                  home.path() / c.used);
    }
    // A relative XDG_STATE_HOME is ignored; with nowhere given the store stays in memory.
    EXPECT_EQ(progressDir("st", nullptr, "/home/p"), fs::path("/home/p/.local/state/fieldwork"));
    EXPECT_EQ(progressDir(nullptr, nullptr, nullptr), fs::path());
    // An absolute state folder is enough without a home, and it is chosen over the data folder.
    EXPECT_EQ(progressDir("/st", "/data", nullptr), fs::path("/st/fieldwork"));
}

TEST(Paths, GameDataIsFoundFromTheOptionTheEnvironmentTheInstallOrTheSourceTree) {
    test::TempDir dir;
    const fs::path installed = dir.path() / "prefix" / "share" / "fieldwork";
    const fs::path bin = dir.path() / "prefix" / "bin";
    fs::create_directories(installed);
    fs::create_directories(bin);
    // The ".." stays in this path while the row expects `installed`; fs::path compares element by
    // element, so the result must come back normalized.
    const fs::path fromBin = bin / ".." / "share" / "fieldwork";
    // Never created, so the search has to fall through to "/src".
    const fs::path noData = dir.path() / "bare" / "bin" / ".." / "share" / "fieldwork";
    struct Case {
        const char* what;
        AssetSources sources;
        fs::path found;
    };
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
