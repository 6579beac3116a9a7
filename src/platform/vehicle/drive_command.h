#pragma once

namespace fw {

/// What a driver asks of a vehicle or the bike for one physics step.
struct DriveCommand {
    float throttle = 0;  // -1..1, negative drives backwards
    float brake = 0;     // 0..1
    float steer = 0;     // -1..1, positive turns right
};

/// The input names the movers read (fed by keyboard, gamepad, on-screen controls or a test).
namespace axes {
inline constexpr const char* kThrottle = "throttle";  // -1..1
inline constexpr const char* kBrake = "brake";        // 0..1
inline constexpr const char* kSteer = "steer";        // -1..1, positive right
inline constexpr const char* kMoveX = "moveX";        // walker, -1..1 right of the camera
inline constexpr const char* kMoveY = "moveY";        // walker, -1..1 away from the camera
inline constexpr const char* kLookX = "lookX";        // on-foot camera, -1..1, positive turns right
}  // namespace axes
namespace buttons {
inline constexpr const char* kHorn = "horn";
}  // namespace buttons

}  // namespace fw
