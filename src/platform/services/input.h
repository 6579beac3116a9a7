#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace fw {

/// An axis or button name, looked up once where it is defined, so that the frame path reads the
/// input by index rather than by text.
class InputName {
  public:
    explicit InputName(const char* name);
    const char* name() const { return name_; }
    operator const char*() const { return name_; }
    uint32_t index() const { return index_; }

  private:
    const char* name_;
    uint32_t index_;
};

/// Named axes and buttons, fed by keyboard, gamepad, on-screen controls, a test script or the
/// autopilot; read by the movers. Headless runs have no device: only scripts and the autopilot feed
/// it.
class Input {
  public:
    void setAxis(std::string_view name, float value);
    void setAxis(const InputName& name, float value) { setAxisAt(name.index(), value); }
    float axis(std::string_view name) const;
    float axis(const InputName& name) const { return axisAt(name.index()); }
    void setButton(std::string_view name, bool down);
    void setButton(const InputName& name, bool down) { setButtonAt(name.index(), down); }
    bool button(std::string_view name) const;
    bool button(const InputName& name) const { return buttonAt(name.index()).down; }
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
    void setAxisAt(uint32_t index, float value);
    float axisAt(uint32_t index) const { return index < axes_.size() ? axes_[index] : 0.f; }
    void setButtonAt(uint32_t index, bool down);
    const ButtonState& buttonAt(uint32_t index) const {
        static const ButtonState up;
        return index < buttons_.size() ? buttons_[index] : up;
    }
    // By the index of the name, for every name ever used in the process.
    std::vector<float> axes_;
    std::vector<ButtonState> buttons_;
    std::function<void(const Change&)> watch_;
};

}  // namespace fw
