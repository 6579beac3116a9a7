#pragma once

#include <filesystem>

namespace fw::app {

/// Where older versions kept the stored progress: `$XDG_DATA_HOME/fieldwork`, or
/// `$HOME/.local/share/fieldwork`. A relative XDG_DATA_HOME is ignored, as the base-directory
/// rules say. Empty when neither gives a folder (the store then lives in memory).
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);

/// Where the stored progress lives without --data-dir: a folder of its own, so that removing it
/// never removes an installed game's data, `$XDG_STATE_HOME/fieldwork` or
/// `$HOME/.local/state/fieldwork` (a relative XDG_STATE_HOME is ignored). A progress file that
/// an older version kept in `defaultDataDir` is used from there while this folder has none.
/// Empty when no folder is given (the store then lives in memory).
std::filesystem::path progressDir(const char* xdgStateHome, const char* xdgDataHome,
                                  const char* home);

/// Where `scenes/` and `config/` are, first found of: `--assets`, FIELDWORK_ASSETS, the installed
/// data folder beside the binary (`<prefix>/share/fieldwork` for `<prefix>/bin/fieldwork`, used
/// whenever it exists), the source tree the binary was built from.
struct AssetSources {
    std::filesystem::path option;       // --assets
    const char* environment = nullptr;  // FIELDWORK_ASSETS
    std::filesystem::path installed;    // the binary's folder joined with its relative data folder
    std::filesystem::path builtFrom;
};
std::filesystem::path findAssets(const AssetSources& sources);

/// The folder of the running binary; empty when the system does not say.
std::filesystem::path executableDir();

}  // namespace fw::app
