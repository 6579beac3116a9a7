#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace fw {

/// Reads a whole outside file (a scene, the settings, a step script) into `text`, refusing
/// before reading anything that is not a regular file or is larger than `maxBytes`, so that a
/// pipe, a device or a huge file is a clear error and never a hang. False with `why` set.
bool readBoundedFile(const std::filesystem::path& file, uintmax_t maxBytes, std::string& text,
                     std::string& why);

/// "16 MB", "64 KB" or "100 bytes", for messages that name a limit.
std::string sizeText(uintmax_t bytes);

}  // namespace fw
