#include "platform/services/input.h"

#include <algorithm>
#include <map>
#include <string>

namespace fw {
namespace {

// Every axis and button name the process has used, with its index; the game's own are few.
uint32_t indexOf(std::string_view name) {
    static std::map<std::string, uint32_t, std::less<>> names;
    const auto it = names.find(name);
    if (it != names.end()) return it->second;
    const auto index = uint32_t(names.size());
    names.emplace(std::string(name), index);
    return index;
}

}  // namespace

InputName::InputName(const char* name) : name_(name), index_(indexOf(name)) {}

void Input::setAxis(std::string_view name, float value) {
    setAxisAt(indexOf(name), value);
}

float Input::axis(std::string_view name) const {
    return axisAt(indexOf(name));
}

void Input::setButton(std::string_view name, bool down) {
    setButtonAt(indexOf(name), down);
}

bool Input::button(std::string_view name) const {
    return buttonAt(indexOf(name)).down;
}

bool Input::pressed(std::string_view name) const {
    return buttonAt(indexOf(name)).pressed;
}

void Input::tap(std::string_view name) {
    const uint32_t index = indexOf(name);
    setButtonAt(index, true);
    buttons_[index].releaseAtEnd = true;
}

void Input::setAxisAt(uint32_t index, float value) {
    if (index >= axes_.size()) axes_.resize(index + 1, 0.f);
    axes_[index] = std::clamp(value, -1.f, 1.f);
}

void Input::setButtonAt(uint32_t index, bool down) {
    if (index >= buttons_.size()) buttons_.resize(index + 1);
    ButtonState& b = buttons_[index];
    if (down && !b.down) b.pressed = true;
    b.down = down;
}

void Input::endFrame() {
    for (ButtonState& b : buttons_) {
        b.pressed = false;
        if (b.releaseAtEnd) {
            b.down = false;
            b.releaseAtEnd = false;
        }
    }
}

void Input::clear() {
    axes_.clear();
    buttons_.clear();
}

}  // namespace fw
