#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace fw {

class Warnings;

/// The player's persistent key/value store: 32-bit integers and floats, one row per key.
/// Every write is its own durable transaction. An absent key reads 0. A damaged or unreadable
/// file is moved aside (never overwritten in place), reported once through the warnings
/// channel, and the store carries on empty.
class Store {
  public:
    using Value = std::variant<int32_t, float>;
    struct Entry {
        std::string key;
        Value value;
    };

    /// Opens (or creates) the database file `dir/progress.db`. An empty dir keeps the store
    /// in memory only (tests, or when no data folder can be made).
    explicit Store(const std::filesystem::path& dir, Warnings* warnings = nullptr);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    /// True once the key has ever been written (of either type).
    bool hasKey(std::string_view key) const;
    /// Every stored key in key order, for the state dump.
    std::vector<Entry> entries() const;
    /// The file in use, empty when in memory.
    const std::filesystem::path& file() const { return file_; }
    /// True when the file was made just now: nothing has ever been saved there.
    bool startedEmpty() const { return startedEmpty_; }

  private:
    void openDir(const std::filesystem::path& dir);
    void openInMemory();
    std::optional<Value> find(std::string_view key) const;
    void write(std::string_view key, const Value& value);
    void warn(const std::string& text) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    Warnings* warnings_ = nullptr;
    bool startedEmpty_ = false;
};

}  // namespace fw
