// The keyboard, gamepad and drags as the input service's axes: the on-foot camera's turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window_input.h"
#include "platform/services/input.h"

namespace fw::app {
namespace {

TEST(WindowInput, QAndEAndTheRightStickTurnTheOnFootCamera) {
    struct Case {
        const char* what;
        std::vector<SDL_Scancode> keys;
        Sint16 rightStickX;
        float lookX;
    };
    const Case cases[] = {
        {"E turns right", {SDL_SCANCODE_E}, 0, 1.f},
        {"Q turns left", {SDL_SCANCODE_Q}, 0, -1.f},
        {"both cancel", {SDL_SCANCODE_Q, SDL_SCANCODE_E}, 0, 0.f},
        {"walking keys leave it", {SDL_SCANCODE_A, SDL_SCANCODE_W}, 0, 0.f},
        {"the right stick, full left", {}, -32767, -1.f},
        {"a resting stick's drift", {}, 3000, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowInput w;
        Input input;
        for (SDL_Scancode k : c.keys) w.key(k, true);
        w.controllerAxis(SDL_CONTROLLER_AXIS_RIGHTX, c.rightStickX);
        w.apply(input);
        EXPECT_FLOAT_EQ(input.axis("lookX"), c.lookX);
    }
}

// A drag across the screen turns the camera as far as it went: "lookX" summed over the frames is
// a quarter of a degree per reference pixel at 90 degrees a second, never past full, and the
// same share of a smaller screen turns as far.
TEST(WindowInput, ADragTurnsTheOnFootCameraAsFarAsItWent) {
    constexpr double dt = 1.0 / 60;
    struct Case {
        const char* what;
        float scale;     // the layout's
        float perFrame;  // window pixels across a frame, for `frames` frames
        int frames;
        bool pressed;
        double degrees;  // at 90 degrees a second at full
    };
    const Case cases[] = {
        {"slowly right", 1, 2, 30, true, 15},
        {"quickly left: faster than the keys turn, the rest follows", 1, -9, 10, true, -22.5},
        {"half as far on a screen half the size", 0.5f, 1, 30, true, 15},
        {"a flick: no more than a quarter second owed", 1, 900, 1, true, 22.5},
        {"a move without a press", 1, 5, 30, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowInput w;
        Input input;
        Vec2 at(600, 300);
        if (c.pressed) w.lookPress(WindowInput::kMouseRight, at);
        double turned = 0;
        float most = 0;
        for (int i = 0; i < c.frames + 60; ++i) {
            if (i < c.frames) {
                at.x += c.perFrame;
                w.lookMove(WindowInput::kMouseRight, at, c.scale);
            }
            if (i == c.frames) w.lookRelease(WindowInput::kMouseRight);
            w.apply(input, dt);
            turned += input.axis("lookX") * dt * 90;
            most = std::max(most, std::abs(input.axis("lookX")));
        }
        EXPECT_NEAR(turned, c.degrees, 0.01);
        EXPECT_LE(most, 1.f);
        EXPECT_EQ(input.axis("lookX"), 0.f);  // stopped within a second of the release
    }
}

// Losing focus lets go of a drag and of the turn it still owed.
TEST(WindowInput, LosingFocusEndsADrag) {
    WindowInput w;
    Input input;
    w.lookPress(7, Vec2(100, 100));
    w.lookMove(7, Vec2(180, 100), 1);
    w.releaseAll();
    w.lookMove(7, Vec2(260, 100), 1);
    w.apply(input);
    EXPECT_EQ(input.axis("lookX"), 0.f);
}

}  // namespace
}  // namespace fw::app
