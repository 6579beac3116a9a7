/*
 * Drives a four-wheeled Bullet raycast vehicle built on the object's Rigidbody. Set-up runs once,
 * from whichever of onLoaded and onEnable comes first, and makes this a listener of the physics
 * steps. Before each step one command is chosen (autopilot, player or held brake) and turned into
 * engine force, brake impulse and steering angle; after it the drawn wheels take the poses Bullet
 * worked out. Without a Rigidbody vehicle_ stays null and the step does nothing.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/solid_ray.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw {

VehicleController::VehicleController() {
    physicsOrder = 10;
}

VehicleController::~VehicleController() {
    if (world_) {
        world_->removeListener(*this);
        // The Bullet world holds a plain pointer to the action, so it has to be taken out before
        // vehicle_ is freed.
        if (actionAdded_) world_->bullet().removeAction(vehicle_.get());
    }
    // onEnable sets up before it makes the vehicle live, so one that was never set up has nothing
    // to withdraw and the scene is not asked.
    if (auto* s = setUp_ ? scene().findSystem<VehicleSystem>() : nullptr)
        s->setVehicleLive(*this, false);
}

void VehicleController::describe(Describer<VehicleController>& d) {
    d.field("acceleration", &VehicleController::acceleration)
        .field("brakeDeceleration", &VehicleController::brakeDeceleration)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("turnRate", &VehicleController::turnRate)
        .field("steerInTime", &VehicleController::steerInTime)
        .field("steerOutTime", &VehicleController::steerOutTime)
        .field("wheelBase", &VehicleController::wheelBase)
        .field("trackWidth", &VehicleController::trackWidth)
        .positiveField("wheelRadius", &VehicleController::wheelRadius)
        .positiveField("rearWheelRadius", &VehicleController::rearWheelRadius)
        .field("suspensionRestLength", &VehicleController::suspensionRestLength)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("frictionSlip", &VehicleController::frictionSlip)
        .field("seat", &VehicleController::seat)
        .field("seatPitch", &VehicleController::seatPitch)
        .field("driverView", &VehicleController::driverView)
        .field("towed", &VehicleController::towed)
        .field("wheels", &VehicleController::wheels)
        .field("controls", &VehicleController::controls);
}

void VehicleController::onLoaded() {
    setUp();
}

void VehicleController::onEnable() {
    setUp();
    scene().system<VehicleSystem>().setVehicleLive(*this, true);
}

void VehicleController::onDisable() {
    // Only switched off, it is still there to be followed; gone with its object, it is not.
    if (object().activeInHierarchy() && scene().running()) return;
    if (auto* s = scene().findSystem<VehicleSystem>()) s->setVehicleLive(*this, false);
}

void VehicleController::setUp() {
    if (setUp_) return;
    // Set before the Rigidbody is looked for, so a missing one is warned about once and not
    // searched for again.
    setUp_ = true;
    world_ = &scene().system<PhysicsWorld>();
    body_ = object().getComponent<Rigidbody>();
    if (!body_) {
        warnMissing("Rigidbody");
        return;
    }
    world_->addListener(*this);
    // The btRaycastVehicle keeps only a pointer to this raycaster, so it must live as long as the
    // vehicle does.
    raycaster_ = std::make_unique<bt::SolidRaycaster>(world_->bullet(), body_->bulletBody());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    // Bullet's advice: damping = k * 2 * sqrt(stiffness), k about 0.2 compressing, 0.4 relaxing.
    tuning.m_suspensionCompression = 0.2f * 2 * std::sqrt(suspensionStiffness);
    tuning.m_suspensionDamping = 0.4f * 2 * std::sqrt(suspensionStiffness);
    tuning.m_frictionSlip = frictionSlip;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body_->bulletBody(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z

    // A rear radius of 0 means the same size as the front.
    const float rearRadius = rearWheelRadius > 0 ? rearWheelRadius : wheelRadius;
    const float hx = trackWidth * 0.5f, hz = wheelBase * 0.5f;
    // Front left, front right, rear left, rear right: the steering, the axle distance and the
    // `wheels` list all rely on this order. Each centre is one radius up, so the tyres touch the
    // ground at the object's origin height.
    Vec3 centres[4] = {{-hx, wheelRadius, hz},
                       {hx, wheelRadius, hz},
                       {-hx, rearRadius, -hz},
                       {hx, rearRadius, -hz}};
    // The drawn wheels set the layout only when the first four are all assigned; otherwise
    // trackWidth and wheelBase do.
    const bool placed = wheels.size() >= 4 && std::all_of(wheels.begin(), wheels.begin() + 4,
                                                          [](GameObject* w) { return w; });
    const Quat inv = glm::inverse(object().rotation());
    wheelRest_.assign(4, Quat(1.f, 0.f, 0.f, 0.f));
    for (int i = 0; i < 4; ++i) {
        if (placed) {
            // Only the rotation is undone, not the object's scale, so the offsets stay in world
            // metres.
            centres[i] = inv * (wheels[size_t(i)]->position() - object().position());
            // How the wheel model is turned relative to the vehicle; afterPhysicsStep puts it back
            // on top of Bullet's wheel rotation.
            wheelRest_[size_t(i)] = glm::normalize(inv * wheels[size_t(i)]->rotation());
        }
        const bool front = i < 2;
        // Bullet hangs the wheel down from this point, so it sits one rest length above the
        // centre: a centre at 0.5 m with a rest length of 0.3 m is hung from 0.8 m.
        const Vec3 connection = centres[i] + Vec3(0.f, suspensionRestLength, 0.f);
        btWheelInfo& w = vehicle_->addWheel(bt::vec(connection), btVector3(0, -1, 0),
                                            btVector3(-1, 0, 0), suspensionRestLength,
                                            front ? wheelRadius : rearRadius, tuning, front);
        w.m_rollInfluence = 0.1f;  // keeps a high tractor on its wheels in turns
    }
    // Measured on the left wheels; the floor keeps the distance above zero, as steering formulas
    // divide by it or multiply with it.
    if (placed) axles_ = std::max(0.1f, centres[0].z - centres[2].z);
}

float VehicleController::forwardSpeed() const {
    if (!body_) return 0;
    return glm::dot(body_->velocity(), body_->rotation() * Vec3(0.f, 0.f, 1.f));
}

// Heading rate = speed * tan(lock) / axle distance: the lock that keeps it to turnRate.
float VehicleController::steerLock(float speed) const {
    const float s = std::abs(speed);
    const float rate = glm::radians(turnRate) * axleDistance();
    // With turnRate 30, axles 2.5 m apart and a 35 degree maximum, the product is 1.31: at 1 m/s
    // 0.70 is below it and full lock stays, at 10 m/s the lock falls to about 7.5 degrees. At
    // standstill this returns before the division by s.
    if (turnRate <= 0 || s * std::tan(glm::radians(maxSteerAngle)) <= rate) return maxSteerAngle;
    return glm::degrees(std::atan(rate / s));
}

float VehicleController::speedForLock(float degrees) const {
    const float top = topSpeed / 3.6f;
    // The reverse of steerLock: the highest speed, in m/s, at which the given lock is still
    // allowed. In the example there, 7.5 degrees gives about 10 m/s, unless the top speed is
    // lower.
    const float lock = std::clamp(degrees, 0.f, maxSteerAngle);
    if (lock <= 0 || turnRate <= 0) return top;
    return std::min(top, glm::radians(turnRate) * axleDistance() / std::tan(glm::radians(lock)));
}

float VehicleController::wheelAngle() const {
    return vehicle_ ? glm::degrees(float(vehicle_->getSteeringValue(0))) : 0.f;
}

float VehicleController::turningRadius(float speed) const {
    // The clamp keeps the tangent away from zero, where the radius would be infinite, and from its
    // jump at 90 degrees. Axles 2.5 m apart at 35 degrees give about 3.6 m.
    return axleDistance() / std::tan(glm::radians(std::clamp(steerLock(speed), 1.f, 80.f)));
}

Vec3 VehicleController::seatPosition() const {
    return Vec3(object().worldMatrix() * Vec4(seat, 1.f));
}

Quat VehicleController::seatRotation() const {
    // About the vehicle's own X: a positive angle turns its forward (+Z) down.
    return object().rotation() * glm::angleAxis(glm::radians(seatPitch), Vec3(1, 0, 0));
}

void VehicleController::setAutopilotInput(const DriveCommand& command) {
    autopilot_ = command;
    // The stamp ties the command to the current step count, so an autopilot must give a new one
    // for each step it wants to drive.
    autopilotStep_ = world_ ? world_->stepCount() : 0;
}

DriveCommand VehicleController::chooseCommand(double dt) {
    horn_ = false;
    const VehicleSystem* s = scene().findSystem<VehicleSystem>();
    // The vehicles share one set of controls: only the driven one takes them.
    const bool player = enabled() && s && s->driven() == this && rigControlsLive(*this, controls);
    // Also reached while an autopilot drives a vehicle that is not the player's, since the reset
    // comes before the early returns.
    if (!player) keySteer_.reset();    // whoever takes the wheel next finds it straight
    if (!enabled()) return {0, 1, 0};  // switched off: no input, brake to a stop
    // The autopilot goes before the player. Once the step count moves on without a new command,
    // control falls to the player or the held brake.
    if (autopilotStep_ == world_->stepCount()) return autopilot_;
    if (!player) return {0, 1, 0};  // nobody at the wheel: the brake is held
    const Input& in = engine().input();
    horn_ = in.button(buttons::kHorn);
    // Keys are eased, the analogue axis is taken as it is, and the two add up: 0.7 and 0.5 are cut
    // to 1.
    const float keys = keySteer_.update(in.axis(axes::kSteerKeys), steerInTime, steerOutTime, dt);
    return {in.axis(axes::kThrottle), in.axis(axes::kBrake),
            std::clamp(in.axis(axes::kSteer) + keys, -1.f, 1.f)};
}

void VehicleController::beforePhysicsStep(double dt) {
    if (!vehicle_) return;
    // The action follows the body in and out of the world, so Bullet does not push a body that is
    // not being simulated; actionAdded_ keeps it from being added twice.
    const bool want = body_->inWorld() && object().activeInHierarchy();
    if (want != actionAdded_) {
        if (want)
            world_->bullet().addAction(vehicle_.get());
        else
            world_->bullet().removeAction(vehicle_.get());
        actionAdded_ = want;
    }
    if (want) apply(chooseCommand(dt), dt);
}

void VehicleController::apply(const DriveCommand& c, double dt) {
    const float mass = body_->mass();
    const float v = forwardSpeed();
    // Autopilot commands arrive as given, so the ranges are enforced here for every source.
    float throttle = std::clamp(c.throttle, -1.f, 1.f);
    float brake = std::clamp(c.brake, 0.f, 1.f);
    // Throttle against the motion brakes first; the direction changes near a standstill.
    if ((throttle > 0 && v < -0.3f) || (throttle < 0 && v > 0.3f)) {
        // The stronger of the two wins: at 5 m/s forwards, a throttle of -0.6 brakes at 0.6 until
        // the speed is down to 0.3 m/s, then starts to pull backwards.
        brake = std::max(brake, std::abs(throttle));
        throttle = 0;
    }
    float force = 0;
    if (brake <= 0 && throttle != 0) {
        // From km/h to m/s. A top speed of 36 gives a limit of 10 m/s: full pull up to 8.5, half
        // at 9.25, none from 10.
        const float limit = (throttle > 0 ? topSpeed : reverseSpeed) / 3.6f;
        const float along = throttle > 0 ? v : -v;
        // Full pull until close to the top speed, none beyond it.
        const float taper = std::clamp((limit - along) / (0.15f * limit), 0.f, 1.f);
        force = throttle * acceleration * mass * taper;
    }
    // Rolling resistance slows the vehicle only while it coasts; under power the impulse below is
    // zero.
    const float decel = brake > 0 ? brake * brakeDeceleration : rollingResistance;
    // Bullet's brake is an impulse per wheel and step, and only acts on wheels without force.
    const float brakeImpulse = force != 0 ? 0.f : decel * mass * float(dt) / 4;
    for (int i = 0; i < 4; ++i) {
        vehicle_->applyEngineForce(force / 4, i);
        // For 4000 kg, 5 m/s² and a step of 0.02 s, each wheel gets 100 N s.
        vehicle_->setBrake(brakeImpulse, i);
        // Each wheel's spring may push with up to four times the whole vehicle's weight; set every
        // step, so a changed mass counts at once.
        vehicle_->getWheelInfo(i).m_maxSuspensionForce = mass * PhysicsWorld::kGravity * 4;
    }
    // Steering is a share of the lock allowed at this speed, so the same input turns the wheels
    // less when going fast. Only the front pair, 0 and 1, is steered.
    const float angle = glm::radians(steerLock(v)) * std::clamp(c.steer, -1.f, 1.f);
    vehicle_->setSteeringValue(angle, 0);
    vehicle_->setSteeringValue(angle, 1);
    applied_ = c;
}

void VehicleController::afterPhysicsStep(double) {
    // actionAdded_ also means vehicle_ exists. With fewer than four drawn wheels none is posed,
    // though Bullet still simulates all four.
    if (!actionAdded_ || wheels.size() < 4) return;
    for (int i = 0; i < 4; ++i) {
        GameObject* w = wheels[size_t(i)];
        if (!w) continue;
        const btTransform& t = vehicle_->getWheelInfo(i).m_worldTransform;
        // Bullet's rotation, with steering and rolling in it, comes first and the model's rest
        // rotation after, so a wheel modelled at an angle keeps it.
        w->setWorldPoseQuietly(bt::vec(t.getOrigin()),
                               bt::quat(t.getRotation()) * wheelRest_[size_t(i)]);
    }
}

}  // namespace fw
