#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/save_writer.h"

struct sqlite3;

namespace fw {

class Warnings;
class Notices;
namespace store_file {
struct Attempt;
}

/// The player's persistent key/value store: 32-bit integers and floats, one row per key.
///
/// Reads come from memory: the values are read once when the store opens, and a save replaces
/// them with what it committed, so a read never reaches SQLite. A save runs on the values as
/// they are in the file, under the write lock taken up front, and commits every key it set in
/// one durable transaction; several copies of the game on one folder never lose each other's
/// saves. An absent key reads 0. A save that cannot read or write changes nothing, returns
/// false and is reported (runtime warning and player notice); one whose commit reached the disk
/// before an error counts as made. Only a file SQLite reports as damaged twice, on a second
/// opening, is moved aside; a file the game may not open, read or write is left alone.
///
/// A save made with `save` goes to the disk off the frame (SaveWriter): a read of a key it sets
/// waits for it, so nothing reads older than the game saved, and its failures reach the warnings
/// and the notices on the next frame (`poll`) or when the game waits for it (`settle`). Every
/// other call that touches the file (a save made at once, a refresh, closing) settles first.
class Store {
  public:
    using Value = std::variant<int32_t, float>;
    using Values = std::map<std::string, Value, std::less<>>;
    struct Entry {
        std::string key;
        Value value;
    };

    /// The values one save sees and sets.
    class Change {
      public:
        int32_t getInt(std::string_view key) const;
        float getFloat(std::string_view key) const;
        bool hasKey(std::string_view key) const;
        void setInt(std::string_view key, int32_t value);
        void setFloat(std::string_view key, float value);

      private:
        friend class Store;
        explicit Change(Values values) : values_(std::move(values)) {}
        void set(std::string_view key, const Value& value);
        Values values_;
        std::vector<std::string> changed_;
        std::string refused_;  // why a value could not be kept, empty when all could
    };

    struct Options {
        std::string vfs;           // SQLite file layer by name; empty: the default one
        int busyTimeoutMs = 2000;  // how long a save waits for another copy's write lock
    };

    /// Opens (or creates) the database file `dir/progress.db`. An empty dir keeps the store
    /// in memory only (tests).
    Store(const std::filesystem::path& dir, Warnings* warnings, Notices* notices, Options options);
    explicit Store(const std::filesystem::path& dir, Warnings* warnings = nullptr,
                   Notices* notices = nullptr);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    /// True once the key has ever been written (of either type).
    bool hasKey(std::string_view key) const;
    /// Every stored key in key order, for the state dump.
    std::vector<Entry> entries() const;

    /// Each is one save; false when nothing was saved. In a run that could not read the file,
    /// a save is kept in memory only (true), as in a store without a folder.
    bool setInt(std::string_view key, int32_t value);
    bool setFloat(std::string_view key, float value);
    /// Runs `change` on the stored values and saves all it set together, or none of it.
    bool update(const std::function<void(Change&)>& change);
    /// The same save, made off the frame. `change` runs twice: on the values in memory, which
    /// tells the keys it sets, and on the file's under the write lock; it only reads and sets.
    void save(std::function<void(Change&)> change);
    /// Waits for every save made with `save` and reports the ones that failed.
    void settle();
    /// Reports the saves that failed since; never waits.
    void poll();
    /// Takes in what another copy of the game saved since; one cheap check when nothing was.
    void refresh();

    /// The file in use, empty when in memory.
    const std::filesystem::path& file() const { return file_; }
    /// False when the values could not be read from the file. When the opening could not read
    /// them, they read 0 and the run keeps its saves in memory only, never touching the file.
    bool loaded() const { return loaded_.load(); }
    /// True when the file was made just now: nothing has ever been saved there.
    bool startedEmpty() const { return startedEmpty_; }

  private:
    void openDir(const std::filesystem::path& dir);
    bool checkDir(const std::filesystem::path& dir);
    void detach(const std::string& why);
    void leaveAlone(const store_file::Attempt& a);
    void setAside(const std::filesystem::path& file, const std::string& why,
                  const std::filesystem::path& dir);
    bool useFile(store_file::Attempt& a, const std::filesystem::path& dir);
    bool reopen();
    void recover();
    bool updateNow(const std::function<void(Change&)>& change);
    bool commit(Change& change);
    void keep(Values values);
    std::unique_lock<std::mutex> whenSaved(std::optional<std::string_view> key) const;
    void deliver();
    bool committed(const Change& change) const;
    bool reload();
    std::string reason(int rc) const;
    void reportSave(int rc);
    void reportRead(int rc);
    std::string noticeFor(int rc, int sysErrno) const;
    void warn(const std::string& text) const;
    void notify(const std::string& text) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    bool memoryOnly_ = false;  // the file could not be read: this run never touches it again
    bool opened_ = false;      // past the opening, which reports its own failures
    std::atomic<bool> loaded_ = true;
    bool startedEmpty_ = false;
    long long dataVersion_ = -1;
    Values values_;
    Warnings* warnings_ = nullptr;
    Notices* notices_ = nullptr;
    Options options_;

    // Guards the values and what follows against the writer's thread.
    mutable std::mutex mutex_;
    mutable std::condition_variable saved_;
    std::vector<std::string> pending_;  // the keys of saves not yet made, once per save
    struct Message {
        bool notice;
        std::string text;
    };
    mutable std::vector<Message> messages_;  // the writer's reports, for the game's thread
    SaveWriter writer_;
};

}  // namespace fw
