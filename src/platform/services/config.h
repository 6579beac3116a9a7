#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace fw {

/// The project's settings file: flat text values by key (outside addresses and the like).
class Config {
  public:
    static constexpr uintmax_t kMaxFileBytes = 64 * 1024;

    /// Reads a JSON object of texts; false with `error` set when the file is missing or malformed.
    bool load(const std::filesystem::path& file, std::string& error);
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    /// The value, or `fallback` when the key is absent.
    std::string get(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace fw
