/*
 * Merges keyboard, game controller, on-screen controls and look drags into the named axes and
 * buttons the game reads. The event methods only record state; apply adds the sources up for a
 * frame and hands on what changed through write and writeButton. setOnScreen has to run before
 * apply for the touch values to count in that frame. The free functions at the end share out a
 * finger: a press goes to the first taker, while moves and releases are passed to the UI, the
 * driving controls and the look drag alike.
 */
#include "app/window_input.h"

#include <algorithm>
#include <cmath>

#include "app/window_touch_controls.h"
#include "platform/services/input.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_painter.h"
#include "platform/vehicle/drive_command.h"

namespace fw::app {

namespace {

float stick(Sint16 v) {
    // -32768 gives slightly less than -1, hence the clamp. Nothing is rescaled past the dead zone:
    // 4915 still gives 0, and 4916 gives about 0.15.
    const float f = float(v) / 32767.f;
    // A small dead zone: resting sticks drift.
    return std::abs(f) < 0.15f ? 0.f : std::clamp(f, -1.f, 1.f);
}

}  // namespace

void WindowInput::key(SDL_Scancode code, bool down) {
    keys_[int(code)] = down;
}

// A key with no event so far counts as up.
bool WindowInput::held(SDL_Scancode c) const {
    auto it = keys_.find(int(c));
    return it != keys_.end() && it->second;
}

// Two keys for one direction count once: W with Up gives 1, and W with S gives 0.
float WindowInput::keyAxis(SDL_Scancode p1, SDL_Scancode p2, SDL_Scancode m1,
                           SDL_Scancode m2) const {
    return float((held(p1) || held(p2) ? 1 : 0) - (held(m1) || held(m2) ? 1 : 0));
}

void WindowInput::controllerAxis(SDL_GameControllerAxis axis, Sint16 value) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            stickX_ = stick(value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            // SDL counts a stick's Y downwards; the axes here take up as positive.
            stickY_ = -stick(value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            rightStickX_ = stick(value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            leftTrigger_ = std::max(0.f, stick(value));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            rightTrigger_ = std::max(0.f, stick(value));
            break;
        default:
            break;
    }
}

void WindowInput::controllerButton(SDL_GameControllerButton button, bool down) {
    if (button == SDL_CONTROLLER_BUTTON_X) padBrake_ = down;
    if (button == SDL_CONTROLLER_BUTTON_Y) padHorn_ = down;
}

void WindowInput::setStick(float x, float y) {
    thumbX_ = x;
    thumbY_ = y;
}

void WindowInput::setOnScreen(const TouchDrivingControls& driving, const UiPainter& ui) {
    setTouch({driving.buttonSteer(), driving.wheelSteer(), driving.throttle(), driving.brake()});
    const Vec2 stick = ui.stickValue();
    setStick(stick.x, stick.y);
}

void WindowInput::lookPress(long id, Vec2 at) {
    looks_[id] = at;
}

void WindowInput::lookMove(long id, Vec2 at, float layoutScale) {
    auto it = looks_.find(id);
    // Fingers taken by the UI or the driving controls have no entry, so their moves do not turn
    // the view.
    if (it == looks_.end()) return;
    // Dividing by the scale makes a drag count in layout units, the same in any window size; the
    // floor prevents a division by zero.
    const double pixels = double(at.x - it->second.x) / double(std::max(layoutScale, 1e-3f));
    it->second = at;
    // The cap limits how long the view can go on turning after a long, fast drag.
    lookOwed_ = std::clamp(lookOwed_ + pixels * kLookPerPixel, -kMostOwed, kMostOwed);
}

void WindowInput::lookRelease(long id) {
    // The turn still owed is kept, so a quick flick finishes after the finger has lifted.
    looks_.erase(id);
}

// written_ and writtenButtons_ stay as they are: they hold what Input was last given, so the next
// apply sees the difference and sends the zeros.
void WindowInput::releaseAll() {
    looks_.clear();
    lookOwed_ = 0;
    keys_.clear();
    stickX_ = stickY_ = rightStickX_ = leftTrigger_ = rightTrigger_ = 0;
    padBrake_ = padHorn_ = false;
    touch_ = {};
    thumbX_ = thumbY_ = 0;
}

void WindowInput::write(Input& input, const char* name, float value) {
    // Clamped before comparing, so a sum moving from 1.5 to 2 is no change. The first write of a
    // name goes through even when it is zero.
    value = std::clamp(value, -1.f, 1.f);
    auto it = written_.find(name);
    if (it != written_.end() && it->second == value) return;
    written_[name] = value;
    input.setAxis(name, value);
}

void WindowInput::writeButton(Input& input, const char* name, bool down) {
    auto it = writtenButtons_.find(name);
    if (it != writtenButtons_.end() && it->second == down) return;
    writtenButtons_[name] = down;
    input.setButton(name, down);
}

void WindowInput::apply(Input& input, double dt) {
    using S = SDL_Scancode;
    const float vertical =
        keyAxis(S::SDL_SCANCODE_W, S::SDL_SCANCODE_UP, S::SDL_SCANCODE_S, S::SDL_SCANCODE_DOWN) +
        thumbY_;
    const float horizontal =
        keyAxis(S::SDL_SCANCODE_D, S::SDL_SCANCODE_RIGHT, S::SDL_SCANCODE_A, S::SDL_SCANCODE_LEFT) +
        thumbX_;
    // Steering that is only on or off, or comes from the thumb stick, stays apart from the
    // controller stick and touch wheel, because each group has its own axis; kMoveX gets the sum.
    const float keySteer = horizontal + touch_.buttonSteer;
    const float heldSteer = stickX_ + touch_.wheelSteer;
    write(input, axes::kThrottle,
          vertical + rightTrigger_ - leftTrigger_ + stickY_ + touch_.throttle);
    write(input, axes::kSteerKeys, keySteer);
    write(input, axes::kSteer, heldSteer);
    // The strongest brake wins; the sources are not added.
    write(input, axes::kBrake,
          std::max({held(S::SDL_SCANCODE_SPACE) ? 1.f : 0.f, padBrake_ ? 1.f : 0.f, touch_.brake}));
    write(input, axes::kMoveX, keySteer + heldSteer);
    write(input, axes::kMoveY, vertical + stickY_ + touch_.throttle);
    // A drag turns as far as it went, at most at the keys' rate.
    const double drag = dt > 0 ? std::clamp(lookOwed_ / dt, -1.0, 1.0) : 0.0;
    // With 0.05 owed and dt 1/60, the rate 3 is cut to 1 and 0.0167 is paid off, leaving 0.0333
    // for later frames. A dt of zero turns nothing and keeps the debt.
    lookOwed_ -= drag * dt;
    write(input, axes::kLookX,
          keyAxis(S::SDL_SCANCODE_E, S::SDL_SCANCODE_E, S::SDL_SCANCODE_Q, S::SDL_SCANCODE_Q) +
              rightStickX_ + float(drag));
    writeButton(input, buttons::kHorn, held(S::SDL_SCANCODE_H) || padHorn_);
}

void pointerDown(UiPainter& ui, TouchDrivingControls& driving, WindowInput& input, long id, Vec2 at,
                 const UiLayout& layout) {
    // The order is the priority: the driving controls see a press only if the UI declines it, and
    // a look drag starts only when both do.
    if (ui.pointerDown(id, at) || driving.pointerDown(id, at, layout)) return;
    input.lookPress(id, at);
}

void pointerMove(UiPainter& ui, TouchDrivingControls& driving, WindowInput& input, long id, Vec2 at,
                 const UiLayout& layout) {
    ui.pointerMove(id, at);
    driving.pointerMove(id, at, layout);
    input.lookMove(id, at, layout.scale());
}

void pointerUp(UiPainter& ui, TouchDrivingControls& driving, WindowInput& input, long id, Vec2 at) {
    ui.pointerUp(id, at);
    driving.pointerUp(id);
    input.lookRelease(id);
}

}  // namespace fw::app
