/*
 * Checks a Store against real files in a temporary folder, mostly by writing through one Store and
 * reading through another, so that the file and not memory gives the answer. The helpers plant raw
 * bytes or hand-built databases at the store's path before it opens, and read the files back
 * afterwards to see what was moved or left alone. The fixture gives a test its folder and a
 * Warnings recorder; tests count the recorder's entries, so they clear it between cases. Inner
 * scopes matter throughout: their closing brace closes a Store before the next step looks at its
 * file.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/services/warnings.h"
#include "support/temp_dir.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// A file that is missing or cannot be opened reads as no bytes, so comparing with known content
// fails instead of stopping the test.
Bytes readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The folder must exist already, since the stream does not create
// one.
void writeBytes(const fs::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The name a damaged file is given when it is moved away: n = 1 gives progress.db.damaged-1, in
// the same folder.
fs::path aside(const fs::path& dir, int n) {
    return dir / ("progress.db.damaged-" + std::to_string(n));
}

// Floats compare by bit pattern so that -0 and 0, or a rounded neighbour, count as different.
bool same(const Store::Value& a, const Store::Value& b) {
    // The types must agree before the values are fetched, as std::get throws when the variant
    // holds the other type.
    if (a.index() != b.index()) return false;
    if (const auto* i = std::get_if<int32_t>(&a)) return *i == std::get<int32_t>(b);
    return std::bit_cast<uint32_t>(std::get<float>(a)) ==
           std::bit_cast<uint32_t>(std::get<float>(b));
}

std::string describe(const Store::Value& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return "int " + std::to_string(*i);
    char buf[64];
    // Hexadecimal float output is exact, so two values one bit apart never print alike in a
    // failure message; 0.2f shows as 0x1.99999ap-3.
    std::snprintf(buf, sizeof buf, "float %a", double(std::get<float>(v)));
    return buf;
}

// Builds a database with raw SQL, for files the game itself would never write.
void writeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT macros return from the function they stand in, which therefore has to be void. The
    // caller goes on after a failure here, though the test is already marked as failed.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Built anew for each test, so no file or warning carries over from one test to another.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { warnings.setEcho(false); }

    fs::path dir(const std::string& name) const { return root_ / name; }

    // A real store file holding enough keys to span several pages.
    Bytes realStoreBytes() {
        // Always the same folder name, so a second call within one test would open the file the
        // first call left.
        const fs::path d = dir("real");
        {
            // The store is closed at the end of this scope, before its file is read as plain
            // bytes.
            Store store(d);
            for (int i = 0; i < 40; ++i) {
                // The padding makes each key 127 or 128 characters, so these forty keys alone take
                // 5110 bytes, more than one page of 4096.
                store.setInt("field-" + std::to_string(i) + std::string(120, 'x'), i * 1000);
                store.setFloat("yield-" + std::to_string(i), float(i) / 7.0f);
            }
        }
        return readBytes(d / "progress.db");
    }

    Warnings warnings;

  private:
    // Must stay above root_, which binds to its path: members are initialised in the order they
    // are declared.
    test::TempDir tmp_{"fieldwork-store"};
    const fs::path& root_ = tmp_.path();
};

TEST_F(StoreTest, ValuesWrittenAreSeenByTheNextStoreOnTheSameFolder) {
    struct Case {
        std::string key;
        Store::Value value;
    };
    // Both ends of the int range, and floats that a detour through decimal text or a careless
    // conversion could change: the smallest denormal, negative zero and infinity.
    const std::vector<Case> cases = {
        {"coins", int32_t(1250)},
        {"debt", int32_t(-40)},
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"volume", 0.2f},
        {"gravity", -9.81f},
        {"float.max", FLT_MAX},
        {"float.lowest", -FLT_MAX},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.negzero", -0.0f},
        {"float.inf", std::numeric_limits<float>::infinity()},
    };
    // The folder does not exist yet: the store makes it.
    const fs::path d = dir("nested") / "data";

    Store writer(d, &warnings);
    for (const auto& c : cases) {
        if (const auto* i = std::get_if<int32_t>(&c.value))
            writer.setInt(c.key, *i);
        else
            writer.setFloat(c.key, std::get<float>(c.value));
    }
    EXPECT_EQ(writer.file(), d / "progress.db");

    // Opened while the writer is still alive: every write is already committed.
    Warnings readerWarnings;
    // The reader has a recorder of its own, so that an empty list speaks for the reader alone.
    readerWarnings.setEcho(false);
    Store reader(d, &readerWarnings);
    EXPECT_TRUE(readerWarnings.entries().empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (const auto* i = std::get_if<int32_t>(&c.value)) {
            EXPECT_EQ(reader.getInt(c.key), *i);
        } else {
            const float f = reader.getFloat(c.key);
            EXPECT_TRUE(same(f, c.value)) << describe(f) << " vs " << describe(c.value);
        }
    }

    // The list comes back sorted by key in byte order, not in the order of writing: coins, debt,
    // float.denormal, float.inf and so on, up to volume.
    auto expected = cases;
    std::sort(expected.begin(), expected.end(),
              [](const Case& a, const Case& b) { return a.key < b.key; });
    const auto listed = reader.entries();
    // The loop below indexes both lists by the same number, so a difference in length has to end
    // the test here.
    ASSERT_EQ(listed.size(), expected.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].key, expected[i].key);
        EXPECT_TRUE(same(listed[i].value, expected[i].value))
            << listed[i].key << ": " << describe(listed[i].value);
    }
}

TEST_F(StoreTest, AbsentKeysAndKeysOfTheOtherTypeReadZero) {
    Store store(dir("d"), &warnings);
    EXPECT_EQ(store.getInt("never.written"), 0);
    EXPECT_EQ(store.getFloat("never.written"), 0.0f);
    EXPECT_FALSE(store.hasKey("never.written"));

    store.setInt("level", 7);
    store.setFloat("speed", 2.5f);
    EXPECT_TRUE(store.hasKey("level"));
    EXPECT_TRUE(store.hasKey("speed"));
    // A value is not converted to the type asked for: the int 7 reads as 0.0 through getFloat, not
    // as 7.0.
    EXPECT_EQ(store.getFloat("level"), 0.0f);
    EXPECT_EQ(store.getInt("speed"), 0);

    // Writing the other type replaces the value and its type.
    store.setFloat("level", 3.25f);
    EXPECT_EQ(store.getInt("level"), 0);
    EXPECT_EQ(store.getFloat("level"), 3.25f);
    ASSERT_EQ(store.entries().size(), 2u);
    // Entry 0 is "level", which sorts before "speed"; the size check above makes sure it is there.
    EXPECT_TRUE(same(store.entries()[0].value, 3.25f));
}

TEST_F(StoreTest, KeysAreExactTextsEvenWhenTheyLookLikeSql) {
    // Among these are keys that differ only in case or a trailing space, and keys holding LIKE
    // wildcards: as a pattern, "a%" or "a_" would match the "ab" asked for below.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE progress; --",
        "' OR '1'='1",
        "",
        "coins",
        "Coins",
        "COINS",
        "coins ",
        "a%",
        "a_",
        "line\nbreak",
        "\xc3\x96lkanne \xf0\x9f\x9a\x9c",
    };
    const fs::path d = dir("d");
    {
        Store store(d);
        // Values start at 1 because an absent key reads 0; a lost key could otherwise pass for the
        // first one.
        for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], int32_t(i + 1));
    }
    Store store(d);
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(store.getInt(keys[i]), int32_t(i + 1));
    }
    // Neither case folding nor LIKE patterns nor prefixes match.
    for (const char* other : {"cOins", "ab", "a", "it", "coin", "\"quoted"})
        EXPECT_FALSE(store.hasKey(other)) << other;
    // Two keys folded into one would make this count too small.
    EXPECT_EQ(store.entries().size(), keys.size());
}

TEST_F(StoreTest, FreshStoreIsNoWarningAndOnlyTheFirstOpenStartsEmpty) {
    const fs::path d = dir("d");
    {
        Store store(d, &warnings);
        EXPECT_TRUE(store.startedEmpty());
        EXPECT_TRUE(warnings.entries().empty());
        store.setInt("coins", 5);
    }
    // The first store has closed by now, so this one finds a file that is already there, with a
    // value in it.
    Store store(d, &warnings);
    EXPECT_FALSE(store.startedEmpty());
    EXPECT_TRUE(warnings.entries().empty());
    EXPECT_EQ(store.getInt("coins"), 5);
}

TEST_F(StoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const Bytes real = realStoreBytes();
    // The cuts below rely on this size: the truncation keeps 5096 bytes, and the zeroing runs from
    // byte 4096 up to 12288.
    ASSERT_GT(real.size(), 3u * 4096u);

    Bytes garbage;
    // A fixed sequence (7, 138, 13, ...) rather than a random one, so the file is the same in
    // every run.
    for (int i = 0; i < 5000; ++i) garbage.push_back(char((i * 131 + 7) % 256));
    // The length 16 takes in the literal's closing NUL, which belongs to SQLite's file signature.
    // The file thus passes for a database at first sight, and the junk starts right after.
    Bytes headerThenJunk = Bytes("SQLite format 3", 16) + Bytes(4000, '\xa5');
    // Ends 1000 bytes into the second page, so the first page is whole while its header speaks of
    // more pages than there are.
    Bytes truncated = real.substr(0, 4096 + 1000);
    Bytes zeroedMiddle = real;
    // Blanks the second and third pages and leaves the first, with the header and the schema,
    // intact.
    std::fill(zeroedMiddle.begin() + 4096, zeroedMiddle.begin() + 3 * 4096, '\0');
    // SQLite opens a file of a newer write format, but then refuses every write.
    Bytes newerFormat = real;
    // Byte 18 of the header is the write version. SQLite knows 1 and 2, and treats a file with a
    // higher number as read-only.
    newerFormat[18] = 3;

    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage", [&](const fs::path& f) { writeBytes(f, garbage); }},
        {"text", [&](const fs::path& f) { writeBytes(f, "coins=1250\n"); }},
        {"header then junk", [&](const fs::path& f) { writeBytes(f, headerThenJunk); }},
        {"truncated", [&](const fs::path& f) { writeBytes(f, truncated); }},
        {"zeroed pages", [&](const fs::path& f) { writeBytes(f, zeroedMiddle); }},
        {"newer file format", [&](const fs::path& f) { writeBytes(f, newerFormat); }},
        {"other program's database",
         [](const fs::path& f) { writeDatabase(f, "CREATE TABLE notes (id, body)"); }},
        {"table of another layout",
         [](const fs::path& f) { writeDatabase(f, "CREATE TABLE progress (name, amount)"); }},
        {"trigger on writes",
         [](const fs::path& f) {
             // The table has key, type and value columns, but the trigger empties it after each
             // insert: a save would seem to succeed and leave nothing behind.
             writeDatabase(f,
                           "CREATE TABLE progress (key TEXT PRIMARY KEY, type TEXT, value);"
                           "CREATE TRIGGER t AFTER INSERT ON progress BEGIN"
                           " DELETE FROM progress; END");
         }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is named after the case's position in the list, which needs c to be a
        // reference into the vector and not a copy.
        const fs::path d = dir("case-" + std::to_string(&c - cases.data()));
        fs::create_directories(d);
        c.make(d / "progress.db");
        // Read back rather than taken from the case, because the bytes of the databases built by
        // SQL are not known beforehand.
        const Bytes original = readBytes(d / "progress.db");
        warnings.clear();
        {
            Store store(d, &warnings);
            EXPECT_EQ(store.file(), d / "progress.db");
            EXPECT_TRUE(store.entries().empty());
            store.setInt("coins", 30);
            EXPECT_EQ(store.getInt("coins"), 30);

            // One damaged file makes one warning, and that warning has to name the place where the
            // old file can be found.
            ASSERT_EQ(warnings.entries().size(), 1u);
            EXPECT_TRUE(warnings.contains(aside(d, 1).string())) << warnings.entries()[0].text;
            EXPECT_EQ(readBytes(aside(d, 1)), original);
        }
        warnings.clear();
        // The replacement must be a sound store in its own right: opening it again gives no
        // warning, moves nothing aside and finds the 30 coins.
        Store again(d, &warnings);
        EXPECT_TRUE(warnings.entries().empty());
        EXPECT_EQ(again.getInt("coins"), 30);
        EXPECT_FALSE(fs::exists(aside(d, 2)));
    }
}

TEST_F(StoreTest, MovingAsideNeverReplacesAnEarlierDamagedFile) {
    const fs::path d = dir("d");
    fs::create_directories(d);
    writeBytes(aside(d, 1), "from an earlier crash");
    writeBytes(d / "progress.db", "not a database, but long enough to be read as one.........");
    // A journal left by the damaged file must not be played into the fresh one.
    writeBytes(d / "progress.db-journal", Bytes(600, '\x17'));

    Store store(d, &warnings);
    EXPECT_EQ(readBytes(aside(d, 1)), "from an earlier crash");
    // Number 1 is taken, so the file gets number 2.
    EXPECT_EQ(readBytes(aside(d, 2)), "not a database, but long enough to be read as one.........");
    // The journal follows under the same number. SQLite looks for a journal at the database's name
    // plus "-journal", so the pair still belongs together after the move.
    EXPECT_EQ(readBytes(d / "progress.db.damaged-2-journal"), Bytes(600, '\x17'));
    EXPECT_FALSE(fs::exists(d / "progress.db-journal"));
    ASSERT_EQ(warnings.entries().size(), 1u);
    EXPECT_TRUE(warnings.contains("damaged-2"));
    store.setFloat("volume", 0.5f);
    EXPECT_EQ(store.getFloat("volume"), 0.5f);
}

// A kill after the damaged file was renamed and before its journal followed: the next start
// sends the journal after it instead of taking it for the new file's and deleting it.
TEST_F(StoreTest, AMoveAsideCutShortIsFinishedAtTheNextStart) {
    // There is no progress.db here, just its stray journal and two files set aside earlier. The
    // journal goes to number 2, the latest of them, and number 1 gets none.
    const fs::path d = dir("d");
    fs::create_directories(d);
    writeBytes(aside(d, 1), "from an earlier crash");
    writeBytes(aside(d, 2), "the file just set aside");
    writeBytes(d / "progress.db-journal", Bytes(600, '\x17'));

    Store store(d, &warnings);
    EXPECT_EQ(readBytes(d / "progress.db.damaged-2-journal"), Bytes(600, '\x17'));
    EXPECT_FALSE(fs::exists(d / "progress.db.damaged-1-journal"));
    EXPECT_FALSE(fs::exists(d / "progress.db-journal"));
    EXPECT_EQ(readBytes(aside(d, 2)), "the file just set aside");
    EXPECT_TRUE(store.setInt("Coin", 5));
    // A second Store on the same folder, opened while the first is still alive, shows that the
    // value reached the file.
    EXPECT_EQ(Store(d).getInt("Coin"), 5);
}

// Whatever bytes the file holds, opening never crashes, says at most one thing, and either keeps
// the file in use or keeps it aside untouched.
TEST_F(StoreTest, SurvivesRandomCorruptionOfARealFile) {
    const Bytes real = realStoreBytes();
    // With a fixed seed mt19937 gives the same numbers everywhere, so a failing round can be
    // repeated.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        Bytes bytes = real;
        const int flips = 1 + int(rng() % 16);
        // The mask runs from 1 to 255 and is never 0, so each flip changes its byte, though a
        // later flip may hit the same place again.
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] ^= char(1 + rng() % 255);
        // Rounds 9, 19 and so on up to 119 are also cut short, to anything from no bytes to one
        // less than the full length.
        if (round % 10 == 9) bytes.resize(rng() % bytes.size());

        const fs::path d = dir("round-" + std::to_string(round));
        fs::create_directories(d);
        writeBytes(d / "progress.db", bytes);
        warnings.clear();

        Store store(d, &warnings);
        for (const auto& e : store.entries()) {
            EXPECT_TRUE(store.hasKey(e.key));
            (void)store.getInt(e.key);
        }
        for (int i = 0; i < 40; ++i) (void)store.getFloat("yield-" + std::to_string(i));
        // Counted after the reads as well, so the limit of one warning covers opening, listing and
        // looking up together.
        const size_t opened = warnings.entries().size();
        EXPECT_LE(opened, 1u);
        store.setInt("probe", round);
        // A write into a subtly damaged file may still fail; it says so but never crashes.
        if (warnings.entries().size() == opened) {
            EXPECT_EQ(store.getInt("probe"), round);
        }

        if (fs::exists(aside(d, 1))) {
            // The file set aside must hold the corrupted bytes exactly as planted, with no repair
            // or write from the failed opening.
            EXPECT_EQ(readBytes(aside(d, 1)), bytes);
        } else {
            // With nothing set aside the file stayed in use, and then opening and reading it must
            // have gone without a warning.
            EXPECT_EQ(opened, 0u);
        }
    }
}

TEST_F(StoreTest, UnusableFolderFallsBackToMemory) {
    const fs::path blocker = dir("blocker");
    fs::create_directories(blocker.parent_path());
    writeBytes(blocker, "a file where the data folder should be");

    // The folder cannot be made because its parent is a plain file. The store still works, and its
    // empty file() tells that nothing is kept on disk.
    Store store(blocker / "data", &warnings);
    EXPECT_TRUE(store.file().empty());
    ASSERT_EQ(warnings.entries().size(), 1u);
    EXPECT_TRUE(warnings.contains("memory"));
    store.setInt("coins", 12);
    EXPECT_EQ(store.getInt("coins"), 12);
    EXPECT_EQ(readBytes(blocker), "a file where the data folder should be");
}

TEST_F(StoreTest, EmptyFolderMeansMemoryOnly) {
    Store store("", &warnings);
    EXPECT_TRUE(store.file().empty());
    store.setInt("coins", 3);
    store.setFloat("volume", 0.75f);
    EXPECT_EQ(store.getInt("coins"), 3);
    EXPECT_EQ(store.getFloat("volume"), 0.75f);
    EXPECT_TRUE(warnings.entries().empty());

    // Stores in memory share nothing, so a key set in the first is unknown to the second.
    Store other("", &warnings);
    EXPECT_FALSE(other.hasKey("coins"));
}

TEST_F(StoreTest, ValuesItCannotKeepAreRefusedWithAWarning) {
    Store store(dir("d"), &warnings);
    store.setFloat("volume", 1.5f);
    warnings.clear();

    // A refused write leaves the earlier value in place; it neither clears it nor stores a zero.
    store.setFloat("volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.getFloat("volume"), 1.5f);
    EXPECT_EQ(warnings.entries().size(), 1u);

    // SQLite leaves texts with NUL bytes undefined, so such a key would not stay exact.
    const std::string withNul("a\0b", 3);
    store.setInt(withNul, 9);
    EXPECT_FALSE(store.hasKey(withNul));
    // The key must not be stored in a shortened form either.
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(warnings.entries().size(), 2u);
}

// A save made off the frame: what it sets reads back at once, the saves reach the file in the
// order they were made, and a refusal is reported on the game's thread, not from the writer's.
TEST_F(StoreTest, SavesOffTheFrameReadBackAtOnceAndLandInOrder) {
    const fs::path d = dir("later");
    {
        Store store(d, &warnings);
        store.setInt("Coin", 100);
        store.save([](Store::Change& c) {
            c.setInt("Coin", c.getInt("Coin") + 1000);
            c.setInt("levels", 4);
        });
        EXPECT_EQ(store.getInt("Coin"), 1100);
        EXPECT_EQ(store.getInt("levels"), 4);
        // The change reads the result of the save before it, which may still be on its way to the
        // file: Coin goes from 1100 to 2100.
        store.save([](Store::Change& c) { c.setInt("Coin", c.getInt("Coin") + 1000); });
        store.save([](Store::Change& c) { c.setFloat("Sfxvalue", 0.25f); });
        // Saves not yet written count in the listing too: Coin, levels and Sfxvalue.
        EXPECT_EQ(store.entries().size(), 3u);
        // Takes Coin from 2100 back to 100, the value that has to survive the refused save below.
        store.save([](Store::Change& c) { c.setInt("Coin", c.getInt("Coin") - 2000); });
        store.setInt("Car1", 1);  // made after the saves before it, never under them
        // The NaN makes the store refuse the whole change, so the valid Coin of 7 set beside it
        // must not be kept either.
        store.save([](Store::Change& c) {
            c.setInt("Coin", 7);
            c.setFloat("Sfxvalue", std::numeric_limits<float>::quiet_NaN());
        });
        EXPECT_TRUE(warnings.entries().empty());
        // Waits for the saves under way and reports the refusal on this thread, which is why there
        // was no warning a line earlier and there is one after it.
        store.settle();
        EXPECT_EQ(warnings.entries().size(), 1u);
        EXPECT_EQ(store.getInt("Coin"), 100);  // the refused save changed nothing
    }
    Store reader(d, &warnings);
    EXPECT_EQ(reader.getInt("Coin"), 100);
    EXPECT_EQ(reader.getInt("levels"), 4);
    EXPECT_EQ(reader.getInt("Car1"), 1);
    EXPECT_EQ(reader.getFloat("Sfxvalue"), 0.25f);
}

// Closing the store waits for a save still on its way to the disk.
TEST_F(StoreTest, ClosingWaitsForTheLastSave) {
    const fs::path d = dir("closing");
    {
        Store store(d, &warnings);
        // Nothing settles these saves, so the destructor at the end of the scope has to finish
        // them. Each callback holds its own copy of i, and reading 20 afterwards shows that the
        // last save landed last.
        for (int i = 1; i <= 20; ++i) store.save([i](Store::Change& c) { c.setInt("levels", i); });
    }
    EXPECT_EQ(Store(d, &warnings).getInt("levels"), 20);
    EXPECT_TRUE(warnings.entries().empty());
}

}  // namespace
}  // namespace fw
