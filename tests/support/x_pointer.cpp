#include "support/x_pointer.h"

#include <cmath>
#include <filesystem>

#include "support/game_process.h"

namespace fw::test {

namespace {
constexpr const char* kXdotool = "/usr/bin/xdotool";
}

bool XPointer::available() {
    return std::filesystem::exists(kXdotool);
}

void XPointer::run(const std::vector<std::string>& args) const {
    // A screen gone away must not hold the test up.
    std::vector<std::string> argv = {"/usr/bin/timeout", "30", kXdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    Launch how;
    how.env = {"DISPLAY=" + display_};
    how.withErrors = false;
    runProgram(argv, how);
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
