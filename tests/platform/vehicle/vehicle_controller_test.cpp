/*
 * Puts a tractor, a bike and a walker on flat ground and checks how far, how fast and which way
 * they go after a set number of game steps. A test builds its scene first, then calls begin(),
 * then steps. Movers are driven either by player axes set on engine.input(), which need active
 * controls, or by a Pedal, which holds a command on a vehicle or bike for as long as it is in
 * scope. Axes keep their value until set again, so a later phase of a test often relies on a
 * throttle pressed much earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vehicle_fixture.h"

namespace fw::test {
namespace {

class Driving : public VehicleFixture {
  protected:
    // The object must carry a VehicleController, since the pointer is dereferenced without a
    // check.
    VehicleController& car(GameObject& t) { return *t.getComponent<VehicleController>(); }
};

TEST_F(Driving, KinematicMidDriveStopsOnTheSpotAndDynamicDrivesOn) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    begin();
    engine.input().setAxis("throttle", 1);
    runFor(3);
    ASSERT_GT(car(t).forwardSpeed(), 3.f);
    auto& rb = *t.getComponent<Rigidbody>();
    rb.setKinematic(true);
    const Vec3 held = t.position();
    // The very next step is checked by itself: at over 3 m/s one more 0.02 s step of coasting
    // would already show as 6 cm. The comparison is exact because a held body must not creep at
    // all.
    step(1);
    EXPECT_EQ(t.position(), held);
    runFor(1);
    EXPECT_EQ(t.position(), held);
    EXPECT_EQ(car(t).forwardSpeed(), 0.f);

    rb.setKinematic(false);
    // The throttle axis is still 1 from the start, so going dynamic again is all it takes to drive
    // on, this time from standstill.
    runFor(3);
    EXPECT_GT(t.position().z, held.z + 3.f);
}

TEST_F(Driving, DragTwoHoldsATractorBackAgainstDragOneHundredth) {
    ground();
    GameObject& slow = tractor("Slow", Vec3(-10.f, 0.f, 0.f));
    GameObject& free = tractor("Free", Vec3(10.f, 0.f, 0.f));
    slow.getComponent<Rigidbody>()->setLinearDrag(2);
    free.getComponent<Rigidbody>()->setLinearDrag(0.01f);
    begin();
    step(30);  // settle on the wheels
    const float z0s = slow.position().z, z0f = free.position().z;
    Pedal a(world(), &car(slow), nullptr), b(world(), &car(free), nullptr);
    runFor(5);
    const float ds = slow.position().z - z0s, df = free.position().z - z0f;
    // Full throttle is 3 m/s²; drag 2 divides the speed by 1.04 each step, so the speed
    // settles at 3 / 2 = 1.5 m/s: at most 7.5 m in 5 s.
    EXPECT_LE(ds, 7.5f * 1.03f);
    // Under drag 2 the speed climbs as 1.5 * (1 - e^(-2t)), which gives about 6.75 m in 5 s. The
    // result should therefore fall well inside the 3 to 7.7 m window, and the lower bound catches
    // a tractor that hardly moves.
    EXPECT_GT(ds, 3.f);
    // With drag 0.01 it reaches the 25 km/h top speed: over 20 m.
    EXPECT_GT(df, 20.f);
    EXPECT_LT(ds, 0.4f * df);
}

TEST_F(Driving, PlayerInputDrivesOnlyWhileDrivingControlsAreLive) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    GameObject& ui = controls(false);
    begin();
    step(30);
    const float z0 = t.position().z;
    engine.input().setAxis("throttle", 1);
    runFor(2);
    EXPECT_NEAR(t.position().z, z0, 0.05f);

    // The axis has been held at 1 all along, so the only change between the phases is whether the
    // controls are active.
    ui.setActive(true);
    runFor(2);
    EXPECT_GT(t.position().z, z0 + 2.f);

    ui.setActive(false);
    // Throttle is still held here; the tractor has to come to rest because its controls went down,
    // not because the key was let go.
    runFor(3);
    EXPECT_NEAR(car(t).forwardSpeed(), 0.f, 0.05f);
}

TEST_F(Driving, OnlyTheDrivenVehicleTakesThePlayersInput) {
    ground();
    GameObject& parked = tractor("Parked", Vec3(-10.f, 0.f, 0.f));
    GameObject& driven = tractor("Driven", Vec3(10.f, 0.f, 0.f));
    controls();
    begin();
    step(30);
    const float zp = parked.position().z, zd = driven.position().z;
    engine.input().setAxis("throttle", 1);
    runFor(2);
    EXPECT_NEAR(parked.position().z, zp, 0.05f);
    EXPECT_GT(driven.position().z, zd + 2.f);
}

TEST_F(Driving, SwitchedOffItIgnoresInputAndBrakesToAStop) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    begin();
    engine.input().setAxis("throttle", 1);
    runFor(3);
    ASSERT_GT(car(t).forwardSpeed(), 3.f);
    car(t).setEnabled(false);
    Pedal pedal(world(), &car(t), nullptr);  // not even the autopilot gets through
    runFor(2);
    EXPECT_NEAR(car(t).forwardSpeed(), 0.f, 0.05f);
    // A speed just under the 0.05 m/s limit could still creep 10 cm in 2 s. Measuring the distance
    // as well halves what is allowed.
    const Vec3 stopped = t.position();
    runFor(2);
    EXPECT_LT(glm::length(t.position() - stopped), 0.05f);
}

TEST_F(Driving, TopSpeedIsATractorsPace) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    begin();
    Pedal pedal(world(), &car(t), nullptr);
    // 25 km/h is 6.94 m/s, reached in roughly 2.3 s at 3 m/s², so after 10 s the speed has long
    // levelled off.
    runFor(10);
    EXPECT_NEAR(car(t).speedKmh(), 25.f, 2.f);
}

TEST_F(Driving, PositiveSteerTurnsRight) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    begin();
    Pedal pedal(world(), &car(t), nullptr);
    // The first value drives and the third steers.
    pedal.command = {0.6f, 0, 1};
    runFor(2);
    // Facing +Z, right is +X.
    EXPECT_GT(t.position().x, 0.5f);
    // A forward x of 0.3 is a heading of about 17°, so the nose itself has turned and the tractor
    // has not merely slid sideways.
    EXPECT_GT(t.forward().x, 0.3f);
}

TEST_F(Driving, ReverseBacksUp) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    begin();
    step(30);
    const float z0 = t.position().z;
    Pedal pedal(world(), &car(t), nullptr);
    pedal.command = {-1, 0, 0};
    runFor(3);
    EXPECT_LT(t.position().z, z0 - 2.f);
    EXPECT_GE(car(t).speedKmh(), -10.f - 1.f);  // reverse speed limit
}

TEST_F(Driving, WheelObjectsFollowTheWheels) {
    ground();
    GameObject& t = scene().createObject("Tractor");
    t.addComponent<Rigidbody>().setMass(1500);
    GameObject& chassis = scene().createObject("Body", &t);
    chassis.setLocalPosition(Vec3(0.f, 1.3f, 0.f));
    chassis.addComponent<BoxCollider>().size = Vec3(1.8f, 1.f, 3.6f);
    std::vector<GameObject*> wheels;
    // Front pair first, then rear. Each height equals that wheel's radius, 0.5 or 0.7, so the
    // bottoms start level with the ground; the checks below pick the radius by i < 2 and depend on
    // this order.
    const Vec3 at[4] = {
        {-0.9f, 0.5f, 1.3f}, {0.9f, 0.5f, 1.3f}, {-0.9f, 0.7f, -1.3f}, {0.9f, 0.7f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        wheels.push_back(&scene().createObject("Wheel" + std::to_string(i), &t));
        wheels.back()->setLocalPosition(at[i]);
    }
    auto& vc = t.addComponent<VehicleController>();
    vc.wheels = wheels;
    vc.wheelRadius = 0.5f;
    vc.rearWheelRadius = 0.7f;
    begin();
    Pedal pedal(world(), &vc, nullptr);
    runFor(2);
    for (int i = 0; i < 4; ++i) {
        // Undoes the tractor's own travel and rotation, leaving the wheel's place in the vehicle's
        // frame. Only x and z are held to their starting values, as the height may change with the
        // springing.
        const Vec3 local =
            glm::inverse(t.rotation()) * (wheels[size_t(i)]->position() - t.position());
        EXPECT_NEAR(local.x, at[i].x, 1e-3) << i;
        EXPECT_NEAR(local.z, at[i].z, 1e-3) << i;
        // Each wheel rests with its bottom on the ground.
        EXPECT_NEAR(wheels[size_t(i)]->position().y, i < 2 ? 0.5f : 0.7f, 0.03f) << i;
    }
}

TEST_F(Driving, TheHornIsReadWhileDriving) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    begin();
    engine.input().setButton("horn", true);
    step(3);
    EXPECT_TRUE(car(t).horn());
    engine.input().setButton("horn", false);
    step(3);
    EXPECT_FALSE(car(t).horn());
}

TEST_F(Driving, ControlSchemeIsAStateTheOnScreenControlsRead) {
    // The free functions and the DrivingControls statics must share one value, so it is written
    // through one and read through the other, in both directions.
    SetMobileControlScheme(2);
    EXPECT_EQ(mobileControlScheme(), 2);
    EXPECT_EQ(DrivingControls::mobileControlScheme(), DrivingControls::kSteeringWheel);
    DrivingControls::SetMobileControlScheme(0);
    EXPECT_EQ(mobileControlScheme(), DrivingControls::kButtons);
}

TEST_F(Driving, TheBikeFreezesWhenMadeKinematic) {
    ground();
    GameObject& b = bike(Vec3(0.f, 0.05f, 0.f));
    begin();
    Pedal pedal(world(), nullptr, b.getComponent<Bike>());
    runFor(2);
    ASSERT_GT(b.getComponent<Bike>()->forwardSpeed(), 4.f);
    b.getComponent<Rigidbody>()->setKinematic(true);
    const Vec3 held = b.position();
    runFor(1);
    EXPECT_EQ(b.position(), held);
    b.getComponent<Rigidbody>()->setKinematic(false);
    // The Pedal is still in scope, so the bike is driven again as soon as it is released.
    runFor(1);
    EXPECT_GT(b.position().z, held.z + 1.f);
}

TEST_F(Driving, TheBikeRidesOnInputWhileLive) {
    ground();
    GameObject& b = bike(Vec3(0.f, 0.05f, 0.f));
    controls();
    begin();
    engine.input().setAxis("throttle", 1);
    runFor(3);
    EXPECT_GT(b.position().z, 5.f);
    EXPECT_NEAR(b.position().x, 0.f, 0.05f);
    b.getComponent<Bike>()->setEnabled(false);  // rider off: it brakes
    runFor(3);
    EXPECT_NEAR(b.getComponent<Bike>()->forwardSpeed(), 0.f, 0.05f);
}

// The bike eases every steer in itself, so the keys' axis turns it as the stick's does.
TEST_F(Driving, TheBikeTurnsByTheKeysAsByTheStick) {
    ground();
    GameObject& b = bike(Vec3(0.f, 0.05f, 0.f));
    controls();
    begin();
    engine.input().setAxis("throttle", 1);
    runFor(2);
    // Degrees from +Z, growing to the right: facing +X gives 90.
    auto heading = [&] { return glm::degrees(std::atan2(b.forward().x, b.forward().z)); };
    float turned[2] = {};
    const char* axes[] = {"steer", "steerKeys"};
    for (int i = 0; i < 2; ++i) {
        const float before = heading();
        engine.input().setAxis(axes[i], 1);
        runFor(1);
        engine.input().setAxis(axes[i], 0);
        // Wraps the difference to within half a turn: from 170 to -160 the plain difference is
        // -330, which becomes 30 to the right.
        turned[i] = std::remainder(heading() - before, 360.f);
        // A second without steer lets the eased steering straighten out, so the next axis starts
        // from the same state as the first.
        runFor(1);
    }
    EXPECT_GT(turned[0], 20.f);  // right
    EXPECT_NEAR(turned[1], turned[0], 1.f);
}

TEST_F(Driving, WalkerMovesRelativeToItsCamera) {
    ground();
    GameObject& w = walker(Vec3(0.f, 1.f, 0.f), 90);  // facing +X
    GameObject& cam = scene().createObject("WalkerCamera");
    cam.addComponent<FollowCamera>().target = &w;
    controls();
    begin();
    step(2);
    // The test adds only a FollowCamera, so the Camera must have come along with it.
    EXPECT_NE(cam.getComponent<Camera>(), nullptr);
    EXPECT_GT(cam.forward().x, 0.8f);    // behind the walker, looking the way it faces
    engine.input().setAxis("moveY", 1);  // away from the camera
    runFor(2);
    // The camera looks along +X, so pushing forward must change x and leave z alone; movement
    // along world axes would do the reverse.
    EXPECT_GT(w.position().x, 4.f);
    EXPECT_NEAR(w.position().z, 0.f, 0.1f);
    engine.input().setAxis("moveY", 0);
    runFor(1);
    EXPECT_LT(glm::length(w.getComponent<Rigidbody>()->velocity()), 0.1f);
}

// Input held from the start reaches each mover only while its own rig's controls are up.
TEST_F(Driving, HeldInputMovesOnlyTheMoverWhoseRigIsUp) {
    ground();
    struct Rig {
        const char* name;
        GameObject* mover;
        // Points at the mover's own controls field, so the loop below can assign it whatever the
        // component type.
        GameObject** controls;
    };
    GameObject& t = tractor("Tractor", Vec3(-10.f, 0.f, 0.f));
    GameObject& w = walker(Vec3(0.f, 1.f, 0.f));
    GameObject& b = bike(Vec3(10.f, 0.05f, 0.f));
    Rig rigs[] = {{"vehicle", &t, &car(t).controls},
                  {"walker", &w, &w.getComponent<Walker>()->controls},
                  {"bike", &b, &b.getComponent<Bike>()->controls}};
    for (Rig& r : rigs) {
        *r.controls = &scene().createObject(std::string(r.name) + "Controls");
        (*r.controls)->setActive(false);
    }
    begin();
    step(30);
    engine.input().setAxis("throttle", 1);
    engine.input().setAxis("moveY", 1);
    for (const Rig& up : rigs) {
        SCOPED_TRACE(up.name);
        std::vector<float> z0;
        // Taken afresh each round, since the mover of an earlier round has already left its
        // starting place.
        for (const Rig& r : rigs) z0.push_back(r.mover->position().z);
        (*up.controls)->setActive(true);
        runFor(2);
        (*up.controls)->setActive(false);
        // The distance is read only after the stop, so it includes the run-out, and the next round
        // begins with everything at rest.
        runFor(3);  // down again: it stops where it got to
        for (size_t i = 0; i < std::size(rigs); ++i) {
            SCOPED_TRACE(rigs[i].name);
            const float moved = rigs[i].mover->position().z - z0[i];
            if (rigs[i].mover == up.mover)
                EXPECT_GT(moved, 2.f);
            else
                EXPECT_NEAR(moved, 0.f, 0.05f);
        }
    }
}

}  // namespace
}  // namespace fw::test
