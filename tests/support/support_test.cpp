// The support library keeps the player's files out of reach: folders go away whole, and a
// program started by a test sees the environment the test gave it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, IsFreshAndGoesAwayWithEverythingInItEvenReadOnlyParts) {
    fs::path kept;
    {
        TempDir a("fieldwork-support"), b("fieldwork-support");
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_empty(a.path()));
        a.write("locked/store/progress.db", "x");
        fs::permissions(a.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(GameProcess, TheEnvironmentGivenWinsOverTheTestsOwn) {
    TempDir dir;
    Launch how;
    how.env = {"HOME=" + (dir.path() / "elsewhere").string(), "FW_PROBE=given"};
    const GameRun r = runProgram({"/bin/sh", "-c", "echo \"$HOME $FW_PROBE\"; exit 3"}, how);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.output, (dir.path() / "elsewhere").string() + " given\n");
    EXPECT_EQ(runGame("exit", "4").code, 4);
    EXPECT_EQ(runGame("echo", "out; echo err >&2", false).output, "out\n");
}

}  // namespace
}  // namespace fw::test
