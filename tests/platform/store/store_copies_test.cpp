// Several copies of the game on one data folder: creating the store is safe when raced, a save
// waits for another copy's write lock, and one that cannot get it in time says so.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/services/notices.h"
#include "platform/services/warnings.h"
#include "platform/store/store.h"
#include "support/temp_dir.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Each child adds a level's reward `saves` times; its exit code is the number acknowledged.
pid_t startCopy(const fs::path& dir, int saves) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    Warnings warnings;
    warnings.setEcho(false);
    Notices notices;
    Store store(dir, &warnings, &notices);
    int acknowledged = 0;
    for (int i = 0; i < saves; ++i)
        acknowledged +=
            store.update([](Store::Change& c) { c.setInt("Coin", c.getInt("Coin") + 1000); });
    for (const auto& w : warnings.entries()) std::fprintf(stderr, "copy: %s\n", w.text.c_str());
    // A save that was not acknowledged must have been reported.
    if (notices.posted() < saves - acknowledged) _exit(255);
    _exit(acknowledged);
}

TEST(StoreCopies, CopiesStartingTogetherOnAFreshFolderLoseNoSave) {
    constexpr int kCopies = 4, kSaves = 10;
    const test::TempDir tmp("fieldwork-copies");
    const fs::path& root = tmp.path();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const fs::path dir = root / std::to_string(round);  // not there yet: every copy makes it
        std::vector<pid_t> copies;
        for (int i = 0; i < kCopies; ++i) copies.push_back(startCopy(dir, kSaves));
        int acknowledged = 0;
        for (pid_t pid : copies) {
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 255) << "a failed save went unreported";
            acknowledged += WEXITSTATUS(status);
        }
        // Under heavy load a copy may wait past its timeout; it then said so (above).
        EXPECT_GT(acknowledged, kCopies * kSaves / 2);
        Store reader(dir);
        EXPECT_EQ(reader.getInt("Coin"), 1000 * acknowledged);
    }
}

TEST(StoreCopies, ASaveThatCannotGetTheWriteLockInTimeSaysSoAndChangesNothing) {
    const test::TempDir tmp("fieldwork-busy");
    const fs::path& root = tmp.path();
    Warnings warnings;
    warnings.setEcho(false);
    Notices notices;
    Store::Options quick;
    quick.busyTimeoutMs = 50;
    Store store(root, &warnings, &notices, quick);
    ASSERT_TRUE(store.setInt("Coin", 500));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((root / "progress.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.setInt("Coin", 1500));
    EXPECT_EQ(store.getInt("Coin"), 500);
    EXPECT_TRUE(notices.contains("another copy of the game"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);

    // The other copy's save, once made, is what the next save builds on.
    sqlite3_exec(other, "UPDATE progress SET value = 700 WHERE key = 'Coin'", nullptr, nullptr,
                 nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.update([](Store::Change& c) { c.setInt("Coin", c.getInt("Coin") + 1000); }));
    EXPECT_EQ(store.getInt("Coin"), 1700);
}

}  // namespace
}  // namespace fw
