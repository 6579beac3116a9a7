/*
 * Gives a test a folder of its own under the system's temporary directory, which lasts as long as
 * the object. The constructor makes it, write and homeEnvironment fill it, and the destructor
 * removes the whole tree, so paths handed out must not be used after that.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fw::test {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = name.data();
}

TempDir::~TempDir() {
    // Errors go into a code, since an exception leaving a destructor would end the test program.
    std::error_code ec;
    if (fs::remove_all(path_, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
    // A test left a folder read-only: open every folder to its owner again, then remove.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // Each folder is opened before increment descends into it, so a locked folder inside another
    // locked one is reached too.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& name, const std::string& text) const {
    const fs::path file = path_ / name;
    // The name may contain folders: "locked/store/progress.db" makes both levels first.
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::vector<std::string> TempDir::homeEnvironment() const {
    std::vector<std::string> env;
    for (const auto& [name, folder] : {std::pair{"HOME", "home"},
                                       {"XDG_DATA_HOME", "data"},
                                       {"XDG_STATE_HOME", "state"},
                                       {"XDG_RUNTIME_DIR", "runtime"},
                                       {"XDG_CONFIG_HOME", "config"},
                                       {"XDG_CACHE_HOME", "cache"}}) {
        fs::create_directories(path_ / folder);
        // The sound client refuses a runtime folder others may enter.
        fs::permissions(path_ / folder, fs::perms::owner_all);
        env.push_back(std::string(name) + "=" + (path_ / folder).string());
    }
    return env;
}

}  // namespace fw::test
