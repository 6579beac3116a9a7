/*
 * Turns axis and button names into process-wide indices and keeps each Input's values in vectors
 * reached by them. The text overloads look the index up, then share setAxisAt and setButtonAt with
 * the InputName ones, so clamping, press detection and watch reports work alike for both. A press
 * stays visible until endFrame(), which also lets go of tapped buttons.
 */
#include "platform/services/input.h"

#include <algorithm>
#include <map>
#include <string>

namespace fw {
namespace {

// Every axis and button name the process has used, with its index; the game's own are few.
struct Names {
    std::map<std::string, uint32_t, std::less<>> index;
    std::vector<const std::string*> byIndex;  // keys of the map, which never move
};

Names& names() {
    // Built on first use, so that an InputName at namespace scope can register during static
    // initialisation.
    static Names n;
    return n;
}

uint32_t indexOf(std::string_view name) {
    Names& n = names();
    const auto it = n.index.find(name);
    if (it != n.index.end()) return it->second;
    // The count before the push is the new index: with two names known, the third gets 2.
    const auto index = uint32_t(n.byIndex.size());
    n.byIndex.push_back(&n.index.emplace(std::string(name), index).first->first);
    return index;
}

std::string_view nameAt(uint32_t index) {
    return *names().byIndex[index];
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
    if (watch_) watch_({Change::Kind::Tap, name, 1.f});
    auto watch = std::move(watch_);  // the press below is the tap's own
    setButtonAt(index, true);
    watch_ = std::move(watch);
    buttons_[index].releaseAtEnd = true;
}

void Input::setAxisAt(uint32_t index, float value) {
    if (index >= axes_.size()) axes_.resize(index + 1, 0.f);
    // Clamped before the comparison: at 1, setting 1.5 gives 1 again and reports nothing.
    const float v = std::clamp(value, -1.f, 1.f);
    if (watch_ && axes_[index] != v) watch_({Change::Kind::Axis, nameAt(index), v});
    axes_[index] = v;
}

void Input::setButtonAt(uint32_t index, bool down) {
    if (index >= buttons_.size()) buttons_.resize(index + 1);
    ButtonState& b = buttons_[index];
    if (watch_ && b.down != down) watch_({Change::Kind::Button, nameAt(index), down ? 1.f : 0.f});
    // Only the step from up to down counts; a release in the same frame leaves pressed set.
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
    if (watch_) watch_({Change::Kind::Clear, {}, 0.f});
    // The name table is untouched, so an InputName keeps its index.
    axes_.clear();
    buttons_.clear();
}

}  // namespace fw
