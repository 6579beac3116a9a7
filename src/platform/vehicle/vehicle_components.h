#pragma once

#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/bike.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"
#include "platform/vehicle/walker.h"

namespace fw {

/// VehicleController, VehicleCamera, FollowCamera, DrivingControls, Walker, Bike, Autopilot,
/// WheelSpin and BikeLean, by those names (the physics and render classes they stand on are
/// registered too).
void registerVehicleComponents();

}  // namespace fw
