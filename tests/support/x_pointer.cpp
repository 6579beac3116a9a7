#include "support/x_pointer.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/game_process.h"

namespace fw::test {

namespace {
constexpr const char* kXdotool = "/usr/bin/xdotool";
}

bool XPointer::available() {
    return std::filesystem::exists(kXdotool);
}

void XPointer::run(const std::vector<std::string>& args, std::string* output) const {
    // A screen gone away must not hold the test up.
    std::vector<std::string> argv = {"/usr/bin/timeout", "30", kXdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    Launch how;
    how.env = {"DISPLAY=" + display_};
    how.withErrors = false;
    const GameRun r = runProgram(argv, how);
    if (output) *output = r.output;
}

bool XPointer::waitForWindow(const std::string& title) {
    // A search can give up at once when a window comes or goes while it looks: look again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        std::string found;
        run({"search", "--sync", "--onlyvisible", "--name", title}, &found);
        if (!found.empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

void XPointer::moveTo(Vec2 p) {
    // By the screen's own pixels: SDL may make its window afresh as it sets up GL, so a window
    // found early can be gone by the time it is pointed at.
    run({"mousemove", std::to_string(std::lround(p.x)), std::to_string(std::lround(p.y))});
}

void XPointer::press() {
    run({"mousedown", "1"});
}

void XPointer::release() {
    run({"mouseup", "1"});
}

void XPointer::click(Vec2 p) {
    moveTo(p);
    run({"mousedown", "1", "sleep", "0.1", "mouseup", "1"});
}

}  // namespace fw::test
