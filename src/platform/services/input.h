#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace fw {

/// Named axes and buttons, fed by keyboard, gamepad, on-screen controls, a test script or the
/// autopilot; read by the movers. Headless runs have no device: only scripts and the autopilot feed
/// it.
class Input {
  public:
    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;
    void setButton(std::string_view name, bool down);
    bool button(std::string_view name) const;
    /// Went down since the last endFrame().
    bool pressed(std::string_view name) const;
    /// A press that lasts one frame (a key tapped by a test script).
    void tap(std::string_view name);
    /// Called once per frame after everything has read the input.
    void endFrame();
    void clear();

    /// A change of what the input service holds, as a recorder sees it.
    struct Change {
        enum class Kind { Axis, Button, Tap, Clear };
        Kind kind;
        std::string_view name;
        float value = 0;  // the axis (clamped), or 1 and 0 for a button down and up
    };
    /// Told of every change that has an effect (setting a value it already holds has none).
    void setWatch(std::function<void(const Change&)> watch) { watch_ = std::move(watch); }

  private:
    struct ButtonState {
        bool down = false;
        bool pressed = false;
        bool releaseAtEnd = false;
    };
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::function<void(const Change&)> watch_;
};

}  // namespace fw
