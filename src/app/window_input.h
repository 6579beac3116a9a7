#pragma once

#include <map>
#include <string>

#include <SDL.h>

namespace fw {
class Input;
}

namespace fw::app {

/// Turns keyboard, gamepad and on-screen driving controls into the input service's axes and
/// buttons (names of platform/vehicle/drive_command.h):
///   "throttle"  W / Up (+1), S / Down (-1); gamepad right trigger minus left trigger, left stick
///   up "brake"     Space; gamepad X "steer"     D / Right (+1), A / Left (-1); gamepad left stick
///   "moveX", "moveY"  the walker: the same keys and the left stick
///   "lookX"     the on-foot camera: E (+1, turn right), Q (-1); gamepad right stick
///   "horn"      H; gamepad Y
/// The sources add up. A value is only written when it changes, so a test script or another
/// feeder that sets the same names is not overwritten every frame.
class WindowInput {
  public:
    void key(SDL_Scancode code, bool down);
    void controllerAxis(SDL_GameControllerAxis axis, Sint16 value);
    void controllerButton(SDL_GameControllerButton button, bool down);
    /// The on-screen controls' values for this frame.
    void setTouch(float steer, float throttle, float brake, bool horn);
    /// Lost focus: everything held is let go.
    void releaseAll();
    void apply(Input& input);

  private:
    float keyAxis(SDL_Scancode plus1, SDL_Scancode plus2, SDL_Scancode minus1,
                  SDL_Scancode minus2) const;
    bool held(SDL_Scancode c) const;
    void write(Input& input, const char* name, float value);
    void writeButton(Input& input, const char* name, bool down);

    std::map<int, bool> keys_;
    float stickX_ = 0, stickY_ = 0, rightStickX_ = 0, leftTrigger_ = 0, rightTrigger_ = 0;
    bool padBrake_ = false, padHorn_ = false;
    float touchSteer_ = 0, touchThrottle_ = 0, touchBrake_ = 0;
    bool touchHorn_ = false;
    std::map<std::string, float> written_;
    std::map<std::string, bool> writtenButtons_;
};

}  // namespace fw::app
