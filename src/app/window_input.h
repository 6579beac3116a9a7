#pragma once

#include <map>
#include <string>

#include <SDL.h>

#include "platform/core/math.h"

namespace fw {
class Input;
class UiLayout;
class UiPainter;
}  // namespace fw

namespace fw::app {

class TouchDrivingControls;

/// Turns keyboard, gamepad and on-screen controls into the input service's axes and buttons
/// (names of platform/vehicle/drive_command.h):
///   "throttle"   W / Up (+1), S / Down (-1); gamepad right trigger minus left trigger, left
///                stick up; the throttle pedal (and the brake pedal held on from a standstill)
///   "brake"      Space; gamepad X; the brake pedal
///   "steerKeys"  D / Right (+1), A / Left (-1); the left and right buttons (all or nothing)
///   "steer"      gamepad left stick; the on-screen wheel (as far as they are turned)
///   "moveX", "moveY"  the walker: the same keys, the left stick and the walking stick
///   "lookX"      the on-foot camera: E (+1, turn right), Q (-1); gamepad right stick; a drag
///                across the screen (the right mouse button anywhere, a finger or the left
///                button from where no control is)
///   "horn"       H; gamepad Y
/// The walking stick counts as the movement keys do, in all four axes, so whatever mover its
/// rig drives reads it. The sources add up. A value is only written when it changes, so a test
/// script or another feeder that sets the same names is not overwritten every frame.
class WindowInput {
  public:
    /// What the on-screen driving controls hold this frame.
    struct Touch {
        float buttonSteer = 0;  // -1, 0 or 1
        float wheelSteer = 0;   // -1..1
        float throttle = 0;
        float brake = 0;
    };

    void key(SDL_Scancode code, bool down);
    void controllerAxis(SDL_GameControllerAxis axis, Sint16 value);
    void controllerButton(SDL_GameControllerButton button, bool down);
    void setTouch(const Touch& touch) { touch_ = touch; }
    /// The on-screen walking stick (x right, y up): it counts as the movement keys do.
    void setStick(float x, float y);
    /// Both of the above from the screen as it is: the driving controls and the UI's sticks.
    void setOnScreen(const TouchDrivingControls& driving, const UiPainter& ui);
    /// A drag that turns the on-foot camera, by pointer (a finger, or one of the mouse's ids).
    void lookPress(long id, Vec2 at);
    void lookMove(long id, Vec2 at, float layoutScale);
    void lookRelease(long id);
    /// Lost focus: everything held is let go.
    void releaseAll();
    /// Writes this frame's values; `dt` is the frame's time, over which a drag's turn is spread.
    void apply(Input& input, double dt = 1.0 / 60);

    /// The mouse's ids among the fingers'.
    static constexpr long kMouseLeft = -1, kMouseRight = -2;
    /// "lookX" seconds a drag across one pixel of the 1280x720 reference screen is worth: at
    /// the camera's 90 degrees a second at full "lookX", a quarter of a degree.
    static constexpr double kLookPerPixel = 1.0 / 360;
    /// The most turn a drag keeps owing, so that the camera stops soon after a fast flick.
    static constexpr double kMostOwed = 0.25;

  private:
    float keyAxis(SDL_Scancode plus1, SDL_Scancode plus2, SDL_Scancode minus1,
                  SDL_Scancode minus2) const;
    bool held(SDL_Scancode c) const;
    void write(Input& input, const char* name, float value);
    void writeButton(Input& input, const char* name, bool down);

    std::map<int, bool> keys_;
    float stickX_ = 0, stickY_ = 0, rightStickX_ = 0, leftTrigger_ = 0, rightTrigger_ = 0;
    bool padBrake_ = false, padHorn_ = false;
    Touch touch_;
    float thumbX_ = 0, thumbY_ = 0;
    std::map<long, Vec2> looks_;  // the dragging pointers, at their last place
    double lookOwed_ = 0;         // "lookX" seconds dragged and not yet turned
    std::map<std::string, float> written_;
    std::map<std::string, bool> writtenButtons_;
};

/// A press, move or release of a finger or of the mouse's left button, handed to the first that
/// takes it: the scene's UI, then the on-screen driving controls, then the camera's drag.
void pointerDown(UiPainter& ui, TouchDrivingControls& driving, WindowInput& input, long id, Vec2 at,
                 const UiLayout& layout);
void pointerMove(UiPainter& ui, TouchDrivingControls& driving, WindowInput& input, long id, Vec2 at,
                 const UiLayout& layout);
void pointerUp(UiPainter& ui, TouchDrivingControls& driving, WindowInput& input, long id, Vec2 at);

}  // namespace fw::app
