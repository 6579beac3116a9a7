#include "platform/services/input.h"

#include <algorithm>

namespace fw {

void Input::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    const float v = std::clamp(value, -1.f, 1.f);
    if (watch_ && (it == axes_.end() ? v != 0.f : it->second != v))
        watch_({Change::Kind::Axis, name, v});
    if (it == axes_.end())
        axes_.emplace(std::string(name), v);
    else
        it->second = v;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.f : it->second;
}

void Input::setButton(std::string_view name, bool down) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    if (watch_ && it->second.down != down) watch_({Change::Kind::Button, name, down ? 1.f : 0.f});
    if (down && !it->second.down) it->second.pressed = true;
    it->second.down = down;
}

bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool Input::pressed(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.pressed;
}

void Input::tap(std::string_view name) {
    if (watch_) watch_({Change::Kind::Tap, name, 1.f});
    auto watch = std::move(watch_);  // the press below is the tap's own
    setButton(name, true);
    watch_ = std::move(watch);
    buttons_.find(name)->second.releaseAtEnd = true;
}

void Input::endFrame() {
    for (auto& [name, b] : buttons_) {
        b.pressed = false;
        if (b.releaseAtEnd) {
            b.down = false;
            b.releaseAtEnd = false;
        }
    }
}

void Input::clear() {
    if (watch_) watch_({Change::Kind::Clear, {}, 0.f});
    axes_.clear();
    buttons_.clear();
}

}  // namespace fw
