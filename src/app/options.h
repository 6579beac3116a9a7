#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fw::app {

/// The command line, checked.
struct Options {
    bool headless = false;
    bool help = false;
    std::filesystem::path dataDir;  // empty: the player's data folder
    std::filesystem::path assetDir;  // empty: the folder the game was built from
    std::optional<double> seconds;
    std::optional<long> frames;
    std::filesystem::path stepScript;
};

/// Parses argv; on a wrong argument returns nullopt and sets `error` to a one-line message.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace fw::app
