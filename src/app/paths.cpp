/*
 * Chooses the folders for stored progress and for assets from values the caller passes in, such as
 * environment strings and options. Each choice runs down a fixed order of preference, and an empty
 * path means that no folder was found. `progressDir` builds on `defaultDataDir` to find progress
 * kept in the older place.
 */
#include "app/paths.h"

#include <system_error>

namespace fw::app {

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "fieldwork";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "fieldwork";
    return {};
}

std::filesystem::path progressDir(const char* xdgStateHome, const char* xdgDataHome,
                                  const char* home) {
    std::filesystem::path dir;
    if (xdgStateHome && *xdgStateHome && std::filesystem::path(xdgStateHome).is_absolute())
        dir = std::filesystem::path(xdgStateHome) / "fieldwork";
    else if (home && *home)
        dir = std::filesystem::path(home) / ".local" / "state" / "fieldwork";
    const std::filesystem::path old = defaultDataDir(xdgDataHome, home);
    std::error_code ec;
    // Without the test for an empty `old`, the path would shrink to a bare "progress.db" and be
    // looked up in the working directory. If both folders hold the file, the newer folder wins.
    const bool oldKept = !old.empty() && std::filesystem::exists(old / "progress.db", ec);
    if (oldKept && (dir.empty() || !std::filesystem::exists(dir / "progress.db", ec))) return old;
    return dir;
}

std::filesystem::path findAssets(const AssetSources& s) {
    if (!s.option.empty()) return s.option;
    if (s.environment && *s.environment) return s.environment;
    // An installed game uses its own data, even broken, rather than a source tree elsewhere.
    std::error_code ec;
    if (!s.installed.empty() && std::filesystem::is_directory(s.installed, ec))
        return s.installed.lexically_normal();
    return s.builtFrom;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    // On Linux this link points to the running binary; where it cannot be read, `ec` is set and
    // the result is empty.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace fw::app
