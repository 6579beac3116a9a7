// The purchase and the level reward under power cuts and injected I/O errors: every save the
// player was not told had failed is on disk, and the paired values always agree.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "progress/fault_vfs.h"
#include "progress/progress_run.h"
#include "support/game_process.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Enough coins for the purchase; the reward of level 3 raises the marker from 3 to 4.
const Saved kStart{10000, 3, 0};

struct Outcome {
    bool bought = false;
    bool rewarded = false;
    long notices = 0;
    Saved cached;  // what the running game shows afterwards
};

Outcome playPair(const fs::path& dir) {
    ProgressRun run(dir);
    Outcome o;
    o.bought = run.buy();
    o.rewarded = run.completeLevel(3);
    o.notices = run.notices();
    const Store& s = run.engine().store();
    o.cached = {s.getInt("Coin"), s.getInt("levels"), s.getInt("Car1")};
    return o;
}

// The saved values agree with each other and hold every acknowledged save.
void expectAgreed(const Saved& s, const Outcome& o) {
    EXPECT_TRUE(s.levels == 3 || s.levels == 4) << s.levels;
    EXPECT_TRUE(s.car1 == 0 || s.car1 == 1) << s.car1;
    EXPECT_EQ(s.coin, agreedCoins(kStart, s)) << "levels " << s.levels << ", car " << s.car1;
    if (o.bought) {
        EXPECT_EQ(s.car1, 1);
    }
    if (o.rewarded) {
        EXPECT_EQ(s.levels, 4);
    }
}

class ProgressFaults : public ::testing::Test {
  protected:
    fs::path seeded(const std::string& name) {
        const fs::path d = tmp_.path() / name;
        seed(d, kStart);
        FaultVfs::get().reset(d);
        return d;
    }
    TempDir tmp_{"fieldwork-progress"};
};

TEST_F(ProgressFaults, EveryPowerCutKeepsTheAcknowledgedSavesAndThePairsAgree) {
    FaultVfs& vfs = FaultVfs::get();
    const fs::path dry = seeded("dry");
    const Outcome clean = playPair(dry);
    ASSERT_TRUE(clean.bought && clean.rewarded);
    const long changes = vfs.changes();
    ASSERT_GT(changes, 8);

    int lostOrTorn = 0;
    for (long cut = 0; cut <= changes; ++cut) {
        SCOPED_TRACE("power cut after change " + std::to_string(cut) + " of " +
                     std::to_string(changes));
        const fs::path d = seeded("cut-" + std::to_string(cut));
        vfs.cutAfter(cut);
        const Outcome o = playPair(d);
        const fs::path after = tmp_.path() / ("after-" + std::to_string(cut));
        vfs.writeDurable(after);
        const Saved s = readSaved(after);
        expectAgreed(s, o);
        lostOrTorn += ::testing::Test::HasFailure();
        if (cut == changes) {
            EXPECT_TRUE(o.bought && o.rewarded);
        }
        // A cut is not damage: nothing is moved aside on the next start.
        EXPECT_FALSE(fs::exists(after / "progress.db.damaged-1"));
        if (::testing::Test::HasFailure()) break;
    }
    RecordProperty("cut_points", int(changes + 1));
    std::printf("power cuts tried: %ld, inconsistent or lost: %d\n", changes + 1, lostOrTorn);
}

TEST_F(ProgressFaults, AnInjectedIoErrorNeverTearsAPairNorSavesAValueItFailedToRead) {
    FaultVfs& vfs = FaultVfs::get();
    playPair(seeded("dry"));
    struct Kind {
        FaultVfs::Op op;
        const char* name;
        long calls;
    };
    const Kind kinds[] = {{FaultVfs::Op::Write, "write", vfs.count(FaultVfs::Op::Write)},
                          {FaultVfs::Op::Sync, "sync", vfs.count(FaultVfs::Op::Sync)},
                          {FaultVfs::Op::Delete, "delete", vfs.count(FaultVfs::Op::Delete)},
                          {FaultVfs::Op::Read, "read", vfs.count(FaultVfs::Op::Read)},
                          {FaultVfs::Op::FolderSync, "folder sync after a delete",
                           vfs.count(FaultVfs::Op::FolderSync)}};
    int tried = 0;
    for (const Kind& k : kinds) {
        ASSERT_GT(k.calls, 0) << k.name;
        std::printf("%s: %ld\n", k.name, k.calls);
        for (long n = 1; n <= k.calls; ++n) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(n) + " of " +
                         std::to_string(k.calls));
            const fs::path d = seeded(std::string(k.name) + "-" + std::to_string(n));
            vfs.failOnce(k.op, n);
            const Outcome o = playPair(d);
            ASSERT_TRUE(vfs.injected());
            ++tried;
            const Saved s = readSaved(d);
            expectAgreed(s, o);
            // The game shows what is on disk, and the player hears of a save that failed.
            EXPECT_EQ(o.cached.coin, s.coin);
            EXPECT_EQ(o.cached.levels, s.levels);
            EXPECT_EQ(o.cached.car1, s.car1);
            if (!o.bought || !o.rewarded) {
                EXPECT_GT(o.notices, 0);
            }
            // A save on disk is never reported as failed, nor one reported as made missing.
            EXPECT_EQ(o.bought, s.car1 == 1);
            EXPECT_EQ(o.rewarded, s.levels == 4);
            EXPECT_FALSE(fs::exists(d / "progress.db.damaged-1"));

            // Once the fault has passed, saving works again in a new session, and BUY pressed
            // again pays only for a tractor not yet owned.
            ProgressRun again(d);
            EXPECT_TRUE(again.buy());
            EXPECT_TRUE(again.completeLevel(4));
            const Saved later = readSaved(d);
            EXPECT_EQ(later.coin, s.coin + 1000 - (s.car1 == 1 ? 0 : 2000));
            EXPECT_EQ(later.car1, 1);
            EXPECT_EQ(later.levels, 5);
            if (::testing::Test::HasFailure()) return;
        }
    }
    std::printf("injected I/O errors: %d, inconsistent: 0\n", tried);
}

// A read the device fails once while the store opens can come back from SQLite as damage; the
// file is never set aside for it, never changed, and the progress on it is what the game shows.
TEST_F(ProgressFaults, AReadErrorWhileOpeningNeverSetsTheFileAside) {
    FaultVfs& vfs = FaultVfs::get();
    const fs::path dry = seeded("open-dry");
    { ProgressRun run(dry); }
    const long reads = vfs.count(FaultVfs::Op::Read);
    ASSERT_GT(reads, 2);
    int movedAside = 0;
    for (long n = 1; n <= reads; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads));
        const fs::path d = seeded("open-" + std::to_string(n));
        const std::string before = bytesOf(d / "progress.db");
        vfs.failOnce(FaultVfs::Op::Read, n);
        ProgressRun run(d);
        ASSERT_TRUE(vfs.injected());
        const Store& store = run.engine().store();
        EXPECT_TRUE(store.loaded());
        EXPECT_EQ(store.getInt("Coin"), kStart.coin);
        EXPECT_EQ(store.getInt("levels"), kStart.levels);
        EXPECT_EQ(run.notices(), 0);
        movedAside += fs::exists(d / "progress.db.damaged-1");
        EXPECT_TRUE(bytesOf(d / "progress.db") == before) << "the file changed";
    }
    EXPECT_EQ(movedAside, 0);
    std::printf("read errors while opening: %ld, files moved aside: %d\n", reads, movedAside);
}

TEST_F(ProgressFaults, ReadsAreServedFromMemory) {
    FaultVfs& vfs = FaultVfs::get();
    const fs::path d = seeded("reads");
    ProgressRun run(d);
    const long before = vfs.calls();
    const Store& store = run.engine().store();
    long sum = 0;
    for (int frame = 0; frame < 600; ++frame) {
        sum += store.hasKey("voluemvalue") + store.getInt("Coin") + store.getInt("levels");
        sum += long(store.getFloat("Sfxvalue"));
        run.engine().frame(1.0 / 60.0);
    }
    EXPECT_EQ(sum, 600L * (kStart.coin + kStart.levels));
    EXPECT_EQ(vfs.calls(), before);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

bool anyWarning(ProgressRun& run, const std::string& fragment) {
    return run.engine().warnings().contains(fragment);
}

// A device that stays broken while the store opens: the file is left as it was for the whole
// run, whatever the run does later, even once the device answers again.
TEST_F(ProgressFaults, AnUnreadableOpeningKeepsTheRunInMemoryAndNeverTouchesTheFile) {
    FaultVfs& vfs = FaultVfs::get();
    const fs::path d = seeded("unreadable");
    const std::string before = bytesOf(d / "progress.db");
    vfs.failFrom(FaultVfs::Op::Read, 1);
    ProgressRun run(d);
    Store& store = run.engine().store();
    EXPECT_FALSE(store.loaded());
    EXPECT_TRUE(run.engine().notices().contains("could not be read")) << "no notice";
    EXPECT_EQ(run.notices(), 1);
    EXPECT_EQ(store.getInt("Coin"), 0);

    vfs.failOnce(FaultVfs::Op::Read, 0);  // the device answers again
    const long calls = vfs.calls();
    // Two rewards pay for the tractor in this run's memory.
    EXPECT_TRUE(run.completeLevel(3));
    EXPECT_TRUE(run.completeLevel(4));
    EXPECT_TRUE(run.buy());
    EXPECT_EQ(store.getInt("Coin"), 0);
    EXPECT_EQ(store.getInt("Car1"), 1);
    EXPECT_EQ(store.getInt("levels"), 5);
    EXPECT_EQ(run.notices(), 1);

    EXPECT_EQ(vfs.calls(), calls);  // not even reopened
    EXPECT_TRUE(bytesOf(d / "progress.db") == before) << "the file changed";
    EXPECT_FALSE(fs::exists(d / "progress.db-journal"));
    EXPECT_FALSE(fs::exists(d / "progress.db.damaged-1"));
    const Saved s = readSaved(d);
    EXPECT_EQ(s.coin, kStart.coin);
    EXPECT_EQ(s.levels, kStart.levels);
    EXPECT_EQ(s.car1, kStart.car1);
}

// A folder or a file that may not be changed, whatever the failed call was called: the player
// is told it is a permission, the warning gives SQLite's reason (never "not an error"), and
// nothing is saved.
TEST_F(ProgressFaults, AFolderOrFileThatMayNotBeChangedIsAPermission) {
    struct Case {
        const char* name;
        std::function<void(FaultVfs&)> make;
    };
    const Case cases[] = {
        {"read-only folder", [](FaultVfs& v) { v.lockFolder(EACCES); }},
        {"immutable folder", [](FaultVfs& v) { v.lockFolder(EPERM); }},
        {"immutable file", [](FaultVfs& v) { v.immutableFile(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path d = seeded(std::string("locked-") + std::to_string(&c - cases));
        const std::string before = bytesOf(d / "progress.db");
        c.make(FaultVfs::get());
        ProgressRun run(d);
        const bool bought = run.buy();
        const bool rewarded = run.completeLevel(3);
        EXPECT_FALSE(bought);
        EXPECT_FALSE(rewarded);
        const Notices& notices = run.engine().notices();
        EXPECT_TRUE(notices.contains("no permission")) << notices.entries().front().text;
        EXPECT_FALSE(notices.contains("cannot be opened"));
        EXPECT_TRUE(anyWarning(run, "cannot save progress"));
        EXPECT_FALSE(anyWarning(run, "not an error"));
        // What the game shows is what is on disk.
        EXPECT_EQ(run.engine().store().getInt("Coin"), kStart.coin);
        EXPECT_TRUE(bytesOf(d / "progress.db") == before) << "the file changed";
    }
}

}  // namespace
}  // namespace fw::test
