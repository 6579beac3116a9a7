#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace fw::test {

/// A virtual X screen of a test's own (Xvfb), on a display number the server picks itself, so
/// that window tests running side by side never race for one. Stopped with this object.
class VirtualScreen {
  public:
    /// Whether the server is installed; a window test skips without it.
    static bool available();
    /// Starts a `width` x `height` screen; its own output goes to `log` when one is given.
    VirtualScreen(int width, int height, const std::filesystem::path& log = {});
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    /// ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }
    /// "DISPLAY=:N" and the video driver, for a program's environment.
    std::vector<std::string> environment() const;
    /// Runs `argv` on this screen to its end (see runProgram); `how.env` is added to.
    GameRun run(const std::vector<std::string>& argv, Launch how = {}) const;

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace fw::test
