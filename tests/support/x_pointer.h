#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fw::test {

/// The mouse on a virtual screen, driven through XTest (xdotool): the pointer events a real
/// mouse sends, which reach the game through SDL's own X input. Points are the screen's pixels:
/// a window as large as the screen is centred on it at 0, 0, so they are the window's too.
class XPointer {
  public:
    /// Whether xdotool is installed; a test that needs it skips without it.
    static bool available();
    explicit XPointer(std::string display) : display_(std::move(display)) {}

    /// To `p` on the screen.
    void moveTo(Vec2 p);
    void press();
    void release();
    /// A press and release at `p`, a tenth of a second apart, as a finger on a mouse clicks.
    void click(Vec2 p);

  private:
    void run(const std::vector<std::string>& args) const;

    std::string display_;
};

}  // namespace fw::test
