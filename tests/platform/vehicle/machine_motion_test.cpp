#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/animator.h"
#include "platform/render/bike_meshes.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/machine_motion.h"
#include "vehicle_fixture.h"

namespace fw::test {
namespace {

constexpr float kPi = 3.14159265358979f;

class MachineMotion : public VehicleFixture {
  protected:
    // A camera 20 m behind the origin looking along +Z, or turned away.
    void camera(bool facing = true) {
        if (!eye_) {
            eye_ = &scene().createObject("Eye");
            eye_->addComponent<Camera>();
            eye_->setPosition({0, 3, -20});
        }
        eye_->setRotation(quatFromEulerDegrees({0, facing ? 0.f : 180.f, 0}));
    }
    // How far the object's top has turned forward about the carrier's right, radians.
    static float turnedForward(const GameObject& o) {
        const Vec3 up = o.localRotation() * Vec3(0, 1, 0);
        return std::atan2(up.z, up.y);
    }
    GameObject* eye_ = nullptr;
};

// A wheel of 0.5 m turns a radian per half metre its carrier goes forward, top forward, and
// backwards when the carrier backs; standing, it holds.
TEST_F(MachineMotion, AWheelTurnsWithTheDistanceItsCarrierTravels) {
    GameObject& cart = point("Cart", Vec3(0));
    GameObject& wheel = scene().createObject("Wheel", &cart);
    wheel.addComponent<WheelSpin>().radius = 0.5f;
    camera();
    begin();
    step();
    const struct {
        float metres;
        float radians;  // turned forward after it, from the start
    } moves[] = {{0.25f, 0.5f}, {0.25f, 1.f}, {0, 1.f}, {-0.4f, 0.2f}};
    float z = 0;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.metres);
        z += m.metres;
        cart.setPosition({0, 0, z});
        step();
        EXPECT_NEAR(turnedForward(wheel), m.radians, 1e-4f);
    }
}

// Off screen nothing is posed; in view again, the wheel shows the distance gone meanwhile.
TEST_F(MachineMotion, AWheelOffScreenIsNotPosedAndCatchesUpInView) {
    GameObject& cart = point("Cart", Vec3(0));
    GameObject& wheel = scene().createObject("Wheel", &cart);
    wheel.addComponent<WheelSpin>().radius = 1.f;
    camera(false);
    begin();
    step();
    cart.setPosition({0, 0, 0.5f});
    step();
    EXPECT_EQ(wheel.localRotation(), Quat(1, 0, 0, 0));
    camera(true);
    cart.setPosition({0, 0, 1.f});
    step();
    EXPECT_NEAR(turnedForward(wheel), 1.f, 1e-4f);
}

// The harvester's reel: on its drive (the animator the harvest switches) it turns as the machine
// moves, never while it stands, and not at all with the drive off.
TEST_F(MachineMotion, AClutchedReelTurnsOnlyWhileItsDriveRunsAndTheMachineMoves) {
    GameObject& front = point("front", Vec3(0));
    GameObject& reel = scene().createObject("Reel", &front);
    auto& spin = reel.addComponent<WheelSpin>();
    spin.radius = 0.5f;
    spin.clutched = true;
    auto& drive = reel.addComponent<Animator>();
    drive.setEnabled(false);
    camera();
    begin();
    step();
    front.setPosition({0, 0, 1});
    step();
    EXPECT_FLOAT_EQ(spin.turned(), 0.f);
    drive.setEnabled(true);
    step(30);
    EXPECT_FLOAT_EQ(spin.turned(), 0.f);
    front.setPosition({0, 0, 1.5f});
    step();
    EXPECT_NEAR(spin.turned(), 1.f, 1e-4f);
}

class BikeLeaning : public MachineMotion {
  protected:
    void SetUp() override {
        ground();
        b = &bike(Vec3(0, 0.05f, 0));
        rider = &scene().createObject("Rider", b);
        rider->setLocalPosition({0, 1.5f, -0.2f});
        wheel = &scene().createObject("WheelFront", b);
        wheel->setLocalPosition({0, 0.4f, 0.75f});
        wheel->setLocalRotation(quatFromEulerDegrees({0, 0, 90}));
        lean = &b->addComponent<BikeLean>();
        lean->parts = {rider, wheel};
        lean->wheels = {wheel};
        lean->steered = {wheel};
        camera();
        begin();
        pedal = std::make_unique<Pedal>(world(), nullptr, b->getComponent<Bike>());
    }
    // Where the rider sits across the bike: + to its right, metres.
    float riderAcross() const {
        return glm::dot(rider->position() - b->position(), b->rotation() * Vec3(1, 0, 0));
    }
    GameObject *b = nullptr, *rider = nullptr, *wheel = nullptr;
    BikeLean* lean = nullptr;
    std::unique_ptr<Pedal> pedal;
};

// Ridden straight it stands upright; steered right at speed the rider leans right, into the
// turn, by the angle that balances it (atan of speed times heading rate over g) up to its
// greatest; straightened,
// it comes back upright.
TEST_F(BikeLeaning, ItLeansIntoATurnAndStandsUpAgain) {
    runFor(3);
    EXPECT_NEAR(lean->lean(), 0.f, 0.5f);
    EXPECT_NEAR(riderAcross(), 0.f, 0.01f);
    for (float steer : {1.f, -1.f}) {
        SCOPED_TRACE(steer);
        pedal->command = {1, 0, steer};
        runFor(2);
        const auto& body = *b->getComponent<Rigidbody>();
        const float v = glm::dot(body.velocity(), b->forward());
        const float balanced =
            glm::degrees(std::atan(v * body.angularVelocity().y / PhysicsWorld::kGravity));
        EXPECT_GT(steer * balanced, 10.f);
        EXPECT_NEAR(lean->lean(), std::clamp(balanced, -lean->maxLean, lean->maxLean), 1.f);
        // The rider, 1.5 m up, sits over towards the inside of the turn.
        EXPECT_NEAR(riderAcross(), 1.5f * std::sin(glm::radians(lean->lean())), 0.02f);
        EXPECT_GT(steer * riderAcross(), 0.25f);
    }
    pedal->command = {1, 0, 0};
    runFor(2);
    EXPECT_NEAR(lean->lean(), 0.f, 1.f);
}

// The lean is eased: a sudden full lock does not throw the rider over within a frame.
TEST_F(BikeLeaning, TheLeanIsEasedIn) {
    runFor(3);
    pedal->command = {1, 0, 1};
    step(3);
    EXPECT_GT(lean->lean(), 0.f);
    EXPECT_LT(lean->lean(), 10.f);
}

// The front wheel turns with the steering, about the steering axis, as far as the bars go at
// full lock; straight again, it comes back. Standing, the bike neither leans nor rolls.
TEST_F(BikeLeaning, TheSteeredWheelTurnsWithTheSteering) {
    const Quat rest = quatFromEulerDegrees({0, 0, 90});
    const Vec3 axis = glm::normalize(bike::kSteerTop - bike::kSteerBottom);
    for (float steer : {1.f, -1.f, 0.f}) {
        SCOPED_TRACE(steer);
        pedal->command = {0, 0, steer};
        runFor(1);
        const Quat turned = wheel->localRotation() * glm::inverse(rest);
        const float angle =
            2 * std::atan2(glm::dot(Vec3(turned.x, turned.y, turned.z), axis), turned.w);
        EXPECT_NEAR(glm::degrees(angle), steer * lean->maxSteer, 0.5f);
        EXPECT_NEAR(glm::distance(wheel->localPosition(), Vec3(0, 0.4f, 0.75f)), 0.f, 1e-3f);
    }
}

// Its wheels roll as it rides: top forward, a radian per wheel radius ridden.
TEST_F(BikeLeaning, ItsWheelsRollWithTheDistanceRidden) {
    const float z0 = b->position().z;
    runFor(1);
    const float ridden = b->position().z - z0;
    ASSERT_GT(ridden, 1.f);
    // Ridden straight it stands upright, so the wheel is its rest pose turned about the bike's
    // right axis; forwards is positive about it.
    const Quat rest = quatFromEulerDegrees({0, 0, 90});
    const Quat turned = glm::inverse(rest) * wheel->localRotation();
    const Vec3 right = glm::inverse(rest) * Vec3(1, 0, 0);
    const float spin =
        2 * std::atan2(glm::dot(Vec3(turned.x, turned.y, turned.z), right), turned.w);
    EXPECT_NEAR(std::remainder(spin, 2 * kPi), std::remainder(ridden / 0.4f, 2 * kPi), 0.05f);
}

}  // namespace
}  // namespace fw::test
