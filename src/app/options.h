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
    bool schema = false;             // write the scene components' JSON Schema and exit
    std::filesystem::path dataDir;   // empty: the player's data folder
    std::filesystem::path assetDir;  // empty: the folder the game was built from
    std::optional<double> seconds;
    std::optional<long> frames;
    std::filesystem::path stepScript;
    std::optional<int> level;  // open this level straight away, 1 to 10
    int vehicle = 0;           // with this tractor, 0 to 3
    bool fullscreen = false;
    bool noAds = false;                // ad placeholders hidden; the calls are still recorded
    std::filesystem::path screenshot;  // a PNG of the window once game time reaches screenshotAt
    double screenshotAt = 0;
    // The built-in driver plays these levels, in this order.
    bool autoplay = false;
    std::vector<int> autoplayLevels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    bool digest = false;  // with autoplay or replay: a state digest of each scene as it ends
    std::filesystem::path record;  // write a replay of this run
    std::filesystem::path replay;  // play this replay instead of a player
};

/// Parses argv; on a wrong argument returns nullopt and sets `error` to a one-line message.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace fw::app
