/*
 * Loads a flat JSON object of strings into the map that get() reads, after a size-limited read of
 * the file.
 */
#include "platform/services/config.h"

#include <nlohmann/json.hpp>

#include "platform/services/bounded_file.h"

namespace fw {

bool Config::load(const std::filesystem::path& file, std::string& error) {
    std::string text, why;
    if (!readBoundedFile(file, kMaxFileBytes, text, why)) {
        error = file.string() + ": " + why;
        return false;
    }
    // The false argument turns exceptions off: malformed JSON comes back as a discarded value,
    // tested next.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = file.string() + ": expected a JSON object of texts";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            error = file.string() + ": \"" + key + "\" must be a text";
            return false;
        }
        // A later load or set() replaces an equal key and keeps the others.
        values_[key] = value.get<std::string>();
    }
    return true;
}

std::string Config::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

}  // namespace fw
