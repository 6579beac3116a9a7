// The keyboard and gamepad as the input service's axes: the on-foot camera's turn.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fw::app
