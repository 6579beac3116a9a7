// Any bytes as the store file (and, after a "\n--journal--\n" line, as its rollback journal):
// the store opens it or sets it aside and starts empty, then reads and writes like the game.
// Run with TMPDIR on a memory file system: every write is synced.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/services/warnings.h"
#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir =
        fs::temp_directory_path() / ("fieldwork-fuzz-store-" + std::to_string(::getpid()));
    return dir;
}

void put(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSplit = "\n--journal--\n";
    const size_t split = all.find(kSplit);
    std::error_code ec;
    fs::remove_all(folder(), ec);
    fs::create_directories(folder());
    put(folder() / "progress.db", all.substr(0, split));
    if (split != std::string_view::npos)
        put(folder() / "progress.db-journal", all.substr(split + kSplit.size()));
    {
        fw::Warnings warnings;
        warnings.setEcho(false);
        fw::Store store(folder(), &warnings);
        store.getInt("Coin");
        store.getFloat("MenuMusic");
        store.entries();
        store.setInt("Coin", store.getInt("Coin") + 1000);
        store.setInt("levels", 3);
    }
    fs::remove_all(folder(), ec);
    return 0;
}
