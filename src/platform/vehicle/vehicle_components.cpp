/*
 * Adds the vehicle, camera and machine-motion components to the global class registry, after the
 * physics and render classes they build on.
 */
#include "platform/vehicle/vehicle_components.h"

#include "platform/core/class_info.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/bike_rider.h"
#include "platform/vehicle/machine_motion.h"

namespace fw {

void registerVehicleComponents() {
    registerPhysicsComponents();
    registerRenderComponents();
    auto& r = ClassRegistry::global();
    // The name is a separate string, so renaming a C++ class leaves its registered name as it was.
    r.add<VehicleController>("VehicleController");
    r.add<VehicleCamera>("VehicleCamera");
    r.add<FollowCamera>("FollowCamera");
    r.add<DrivingControls>("DrivingControls");
    r.add<Walker>("Walker");
    r.add<Bike>("Bike");
    r.add<Autopilot>("Autopilot");
    r.add<WheelSpin>("WheelSpin");
    r.add<BikeLean>("BikeLean");
    r.add<BikeRider>("BikeRider");
}

}  // namespace fw
