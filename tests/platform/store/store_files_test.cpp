// Store files the game may not use: only a file SQLite calls damaged is moved aside; one the game
// may not open or write is left as it is, read where it can be, and the player is told.
//
// Permissions do not bind the superuser, so each case runs in a child process that gives up its
// privileges first (to the "nobody" account) when the suite runs as root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/services/notices.h"
#include "platform/services/warnings.h"
#include "platform/store/store.h"
#include "support/temp_dir.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the game saw of the folder, as the child process reports it.
struct Seen {
    int coins = -1;
    bool saved = false;
    std::string notices;
};

// Opens the store as an ordinary user would, reads, tries one save; runs in a child process.
Seen openAsPlayer(const fs::path& dir) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        // Every case is a clear answer within a second, never a hang on a pipe.
        alarm(1);
        Warnings warnings;
        warnings.setEcho(false);
        Notices notices;
        Store store(dir, &warnings, &notices);
        const int coins = store.getInt("Coin");
        const bool saved = store.setInt("Coin", 41);
        std::string out = std::to_string(coins) + " " + (saved ? "1" : "0") + " ";
        for (const auto& n : notices.entries()) out += n.text + "|";
        if (write(fds[1], out.data(), out.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Seen seen;
    if (std::sscanf(text.c_str(), "%d", &seen.coins) != 1) return seen;
    const size_t a = text.find(' '), b = text.find(' ', a + 1);
    seen.saved = text.substr(a + 1, 1) == "1";
    seen.notices = text.substr(b + 1);
    return seen;
}

// A hot journal: a save interrupted after its journal was written, copied out while it runs.
void makeHotJournal(const fs::path& dir) {
    const fs::path live = dir.parent_path() / (dir.filename().string() + "-live");
    {
        Store store(live);
        store.setInt("Coin", 40);
    }
    sqlite3* db = nullptr;
    sqlite3_open((live / "progress.db").c_str(), &db);
    // A cache of two pages makes SQLite write changed pages to the file before the commit.
    sqlite3_exec(db,
                 "PRAGMA cache_size = 2; BEGIN IMMEDIATE;"
                 " UPDATE progress SET value = 99 WHERE key = 'Coin';"
                 " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                 " INSERT INTO progress SELECT printf('%0200d', i), 'int', i FROM n",
                 nullptr, nullptr, nullptr);
    fs::create_directories(dir);
    fs::copy_file(live / "progress.db", dir / "progress.db");
    fs::copy_file(live / "progress.db-journal", dir / "progress.db-journal");
    sqlite3_close_v2(db);
}

class StoreFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The unprivileged child must reach its folder.
        fs::permissions(root_,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    // A folder that the player owns, holding a store with 40 coins.
    fs::path playerFolder(const std::string& name) {
        const fs::path d = root_ / name;
        {
            Store store(d);
            store.setInt("Coin", 40);
        }
        giveToPlayer(d);
        return d;
    }
    static void giveToPlayer(const fs::path& d) {
        if (geteuid() != 0) return;
        chown(d.c_str(), kNobody, kNobody);
        for (const auto& e : fs::directory_iterator(d)) chown(e.path().c_str(), kNobody, kNobody);
    }
    test::TempDir tmp_{"fieldwork-files"};
    const fs::path& root_ = tmp_.path();
};

TEST_F(StoreFiles, OnlyDamageMovesAFileAsideAndEveryUnusableFileIsLeftAndReported) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        int coinsShown;  // -1: the child could not run
        bool movedAside;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"damaged bytes",
         [](const fs::path& d) {
             std::ofstream(d / "progress.db", std::ios::trunc) << std::string(5000, '\x5a');
         },
         0, true, "damaged"},
        {"no permission at all (mode 000)",
         [](const fs::path& d) { chmod((d / "progress.db").c_str(), 0); }, 0, false,
         "no permission"},
        {"read-only file", [](const fs::path& d) { chmod((d / "progress.db").c_str(), 0444); }, 40,
         false, "no permission"},
        {"read-only folder (no journal can be made)",
         [](const fs::path& d) { chmod(d.c_str(), 0555); }, 40, false, "no permission"},
        {"read-only file with a hot journal",
         [](const fs::path& d) {
             fs::remove_all(d);
             makeHotJournal(d);
             giveToPlayer(d);
             chmod((d / "progress.db").c_str(), 0444);
         },
         0, false, "cannot"},
        {"a folder instead of the file",
         [](const fs::path& d) {
             fs::remove(d / "progress.db");
             fs::create_directory(d / "progress.db");
         },
         0, false, "cannot be opened"},
        {"a pipe instead of the file",
         [](const fs::path& d) {
             fs::remove(d / "progress.db");
             mkfifo((d / "progress.db").c_str(), 0644);
         },
         0, false, "cannot be opened"},
        {"a pipe instead of its journal",
         [](const fs::path& d) { mkfifo((d / "progress.db-journal").c_str(), 0644); }, 0, false,
         "cannot be opened"},
        {"a folder instead of its journal",
         [](const fs::path& d) { fs::create_directory(d / "progress.db-journal"); }, 0, false,
         "cannot be opened"},
        {"a folder that may not be looked into (mode 000)",
         [](const fs::path& d) { chmod(d.c_str(), 0); }, 0, false, "no permission"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path d = playerFolder("case-" + std::to_string(&c - cases.data()));
        c.make(d);
        // Reading a pipe would wait for a writer.
        const bool regular = fs::is_regular_file(d / "progress.db");
        const bool journalRegular = fs::is_regular_file(d / "progress.db-journal");
        const std::string before = regular ? readBytes(d / "progress.db") : "";
        const std::string journal = journalRegular ? readBytes(d / "progress.db-journal") : "";
        const Seen seen = openAsPlayer(d);
        chmod(d.c_str(), 0755);
        EXPECT_EQ(seen.coins, c.coinsShown);
        EXPECT_NE(seen.notices.find(c.notice), std::string::npos) << seen.notices;
        EXPECT_EQ(fs::exists(d / "progress.db.damaged-1"), c.movedAside);
        if (c.movedAside) {
            EXPECT_TRUE(seen.saved);
            continue;
        }
        // Left exactly as it was, and nothing claimed saved.
        EXPECT_FALSE(seen.saved);
        if (regular) {
            EXPECT_EQ(readBytes(d / "progress.db"), before);
        }
        if (journalRegular || !fs::exists(d / "progress.db-journal")) {
            EXPECT_EQ(readBytes(d / "progress.db-journal"), journal);
        }
    }
}

// A data folder that cannot even be checked is there for all the game knows: it is neither
// made over nor taken for a first start, and its save is left as it was.
TEST_F(StoreFiles, AFolderThatCannotBeCheckedIsReportedAndNotMadeOver) {
    const fs::path locked = root_ / "locked";
    fs::create_directory(locked);
    const fs::path d = locked / "fieldwork";
    {
        Store store(d);
        store.setInt("Coin", 40);
    }
    giveToPlayer(d);
    const std::string before = readBytes(d / "progress.db");
    chmod(locked.c_str(), 0);
    const Seen seen = openAsPlayer(d);
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(seen.coins, 0);
    EXPECT_TRUE(seen.saved);  // in this run's memory only: the file below is untouched
    EXPECT_NE(seen.notices.find("could not be read"), std::string::npos) << seen.notices;
    EXPECT_EQ(readBytes(d / "progress.db"), before);
    EXPECT_FALSE(fs::exists(d / "progress.db.damaged-1"));
}

}  // namespace
}  // namespace fw
