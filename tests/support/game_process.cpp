#include "support/game_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace fw::test {

GameRun runGame(const std::string& binary, const std::string& args, bool withErrors) {
    const std::string command = binary + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    GameRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TempDir::TempDir(const std::string& prefix) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace fw::test
