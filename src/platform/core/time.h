#pragma once

#include <cstdint>

#include "platform/core/routine.h"

namespace fw {

/// The frame clock. Game time advances by the frame time times the time scale; real time does not
/// depend on the time scale.
struct Time {
    static constexpr double kFixedStep = 0.02;

    RoutineClocks clocks;         // game time, real time and frame count, shared with the routines
    float deltaTime = 0;          // game seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;
    double fixedAccumulator = 0;

    double gameTime() const { return clocks.gameTime; }
    double realTime() const { return clocks.realTime; }
    uint64_t frameCount() const { return clocks.frame; }
};

}  // namespace fw
