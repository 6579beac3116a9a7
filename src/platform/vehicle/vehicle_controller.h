#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/drive_command.h"

class btRaycastVehicle;
class btVehicleRaycaster;

namespace fw {

template <class T>
class Describer;
class Rigidbody;

/// A four-wheeled vehicle (the tractors, the harvester) on a Bullet raycast vehicle acting on the
/// Rigidbody of the same object. Wheels sit at ±trackWidth/2 and ±wheelBase/2 around the object's
/// origin (or where the `wheels` objects are: front left, front right, rear left, rear right,
/// which are then turned and spun to match).
///
/// Each step it takes one command: the autopilot's if it gave one for this step, else the
/// player's axes while this is the driven vehicle and its rig's `controls` are up
/// (rigControlsLive), else none (brake held). Switched off (setEnabled(false)) it takes no command
/// at all and brakes to a stop.
///
/// Steering: "steer" (stick, on-screen wheel, autopilot) turns the wheels as far as it is held,
/// at once; "steerKeys" (keys, on-screen buttons) is eased in over `steerInTime` and back over
/// `steerOutTime`. Either is a share of the lock: `maxSteerAngle` at a crawl, narrowing with
/// speed so that full lock never turns faster than `turnRate`. A line can be held at speed,
/// and the tightest turns are still there at field-work speed.
class VehicleController : public Component, public PhysicsStepListener {
  public:
    float acceleration = 3.f;        // m/s² at full throttle
    float brakeDeceleration = 7.f;   // m/s² at full brake
    float rollingResistance = 0.8f;  // m/s² when coasting: tractors do not roll on
    float topSpeed = 25.f;           // km/h forwards
    float reverseSpeed = 10.f;       // km/h backwards
    float maxSteerAngle = 35.f;      // degrees at the front wheels, at a crawl
    float turnRate = 35.f;           // degrees a second of heading at full lock, at most; 0: any
    float steerInTime = 0.6f;        // seconds from a steer key to full lock
    float steerOutTime = 0.35f;      // seconds from full lock back to centre once let go
    float wheelBase = 2.6f;
    float trackWidth = 1.8f;
    float wheelRadius = 0.55f;    // front
    float rearWheelRadius = 0.f;  // 0: as the front
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30.f;  // per unit of mass, so any mass sits the same
    float frictionSlip = 4.f;
    Vec3 seat{0.f, 2.f, 0.f};  // driver's eyes in the vehicle's frame (first-person camera)
    float seatPitch = 0;       // degrees the driver looks down, to see the front of the machine
    /// The first-person camera sits at the seat; off, that mode films the vehicle from behind
    /// too (from a tractor's open seat one sees only the bonnet and the exhaust).
    bool driverView = true;
    std::vector<GameObject*> wheels;
    /// What it pulls (a trolley): while one is shown the chase camera keeps clear behind it.
    std::vector<GameObject*> towed;
    GameObject* controls = nullptr;  // the driving controls: input counts only while they are up

    VehicleController();
    ~VehicleController() override;

    /// The command for the coming step only (the autopilot calls this every step).
    void setAutopilotInput(const DriveCommand& command);
    /// The command applied in the last step.
    const DriveCommand& lastCommand() const { return applied_; }
    /// Signed speed along the vehicle's forward axis, m/s.
    float forwardSpeed() const;
    float speedKmh() const { return forwardSpeed() * 3.6f; }
    /// The horn is down (player only).
    bool horn() const { return horn_; }
    /// Full lock at a forward or backward speed (m/s), degrees at the front wheels.
    float steerLock(float speed) const;
    /// The highest speed (m/s) whose full lock is still `degrees`.
    float speedForLock(float degrees) const;
    /// The front wheels' angle now, degrees, positive to the right.
    float wheelAngle() const;
    /// From the front axle to the rear one, metres (where the wheels are).
    float axleDistance() const { return axles_ > 0 ? axles_ : wheelBase; }
    /// Turning radius at full lock at the rear axle, metres: at a standstill (the tightest), or
    /// at a speed.
    float turningRadius() const { return turningRadius(0); }
    float turningRadius(float speed) const;
    Rigidbody* body() const { return body_; }
    /// The seat in world space.
    Vec3 seatPosition() const;
    /// Where the driver looks: the vehicle's heading, tilted down by seatPitch.
    Quat seatRotation() const;

    static void describe(Describer<VehicleController>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;
    void beforePhysicsStep(double dt) override;
    void afterPhysicsStep(double dt) override;

  private:
    void setUp();
    DriveCommand chooseCommand(double dt);
    void apply(const DriveCommand& c, double dt);

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<Quat> wheelRest_;  // wheel objects' rotations relative to the chassis
    bool actionAdded_ = false;
    bool setUp_ = false;
    DriveCommand autopilot_;
    uint64_t autopilotStep_ = UINT64_MAX;
    DriveCommand applied_;
    SteerRamp keySteer_;
    float axles_ = 0;  // measured from the wheel objects; 0: wheelBase
    bool horn_ = false;
};

}  // namespace fw
