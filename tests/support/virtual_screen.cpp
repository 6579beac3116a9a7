/*
 * Starts an X server, learns through a pipe which display number it picked, passes that to
 * programs in their environment, and stops the server on destruction.
 */
#include "support/virtual_screen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace fw::test {

namespace {
constexpr const char* kServer = "/usr/bin/Xvfb";
}

bool VirtualScreen::available() {
    return std::filesystem::exists(kServer);
}

VirtualScreen::VirtualScreen(int width, int height, const std::filesystem::path& log) {
    int fds[2];
    if (pipe(fds) != 0) return;
    Launch how;
    how.log = log;
    how.passFd = fds[1];
    // The server writes its display number to descriptor 3 once it accepts connections.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = startProgram(
        {kServer, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, how);
    // While this copy of the write end stayed open, the read below would never see end of file if
    // the server died early.
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : 0;
    close(fds[0]);
    // atoi stops at the newline, so "7\n" gives ":7".
    if (n > 0) display_ = ":" + std::to_string(std::atoi(buf));
}

VirtualScreen::~VirtualScreen() {
    // kill would take 0 or -1 as a whole group of processes, not one.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::vector<std::string> VirtualScreen::environment() const {
    return {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11"};
}

GameRun VirtualScreen::run(const std::vector<std::string>& argv, Launch how) const {
    const auto env = environment();
    // `how` is a copy, so the caller's Launch stays unchanged.
    how.env.insert(how.env.begin(), env.begin(), env.end());
    return runProgram(argv, how);
}

}  // namespace fw::test
