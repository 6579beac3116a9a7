/*
 * Supplies the movers and controls that the vehicle tests share, on top of the physics fixture.
 * The builder methods create objects in the scene and hand back references, and each mover is tied
 * to one common rig that starts inactive. A test raises that rig with controls() to let player
 * input through, or uses a Pedal to command a mover directly.
 */
#pragma once

#include "platform/physics/physics_fixture.h"
#include "platform/vehicle/vehicle_components.h"

namespace fw::test {

/// Holds a command on a vehicle or the bike for every physics step, like a player's foot.
struct Pedal : PhysicsStepListener {
    Pedal(PhysicsWorld& w, VehicleController* car, Bike* bike) : world(w), car(car), bike(bike) {
        // Set before addListener() so that the world gets the listener with its order already in
        // place.
        physicsOrder = -5;
        world.addListener(*this);
    }
    // The world holds on to this object, so it must be destroyed before the world is; a local in a
    // test body is.
    ~Pedal() override { world.removeListener(*this); }
    // Sends the command again before each step and reads it afresh, so a test can change it
    // between runs. Either pointer may be null.
    void beforePhysicsStep(double) override {
        if (car) car->setAutopilotInput(command);
        if (bike) bike->setAutopilotInput(command);
    }
    PhysicsWorld& world;
    VehicleController* car;
    Bike* bike;
    DriveCommand command{1, 0, 0};
};

class VehicleFixture : public PhysicsFixture {
  protected:
    VehicleFixture() {
        registerVehicleComponents();
        // The scheme is global, so it is put back to 0 before each test.
        SetMobileControlScheme(0);
    }

    /// A tractor: 1.5 t, chassis box on a child, origin on the ground between the wheels.
    GameObject& tractor(const std::string& name, const Vec3& pos, float yawDegrees = 0) {
        GameObject& t = scene().createObject(name);
        t.setPosition(pos);
        t.setRotation(quatFromEulerDegrees(Vec3(0.f, yawDegrees, 0.f)));
        t.addComponent<Rigidbody>().setMass(1500);
        GameObject& chassis = scene().createObject("Body", &t);
        // The box is 1 m high and centred at 1.3 m, so it spans 0.8 to 1.8 m and leaves the wheels
        // to carry the tractor.
        chassis.setLocalPosition(Vec3(0.f, 1.3f, 0.f));
        chassis.addComponent<BoxCollider>().size = Vec3(1.8f, 1.f, 3.6f);
        // Asking for the rig here creates it but does not raise it.
        t.addComponent<VehicleController>().controls = &rig();
        return t;
    }
    GameObject& walker(const Vec3& pos, float yawDegrees = 0) {
        GameObject& w = scene().createObject("Player");
        w.setPosition(pos);
        w.setRotation(quatFromEulerDegrees(Vec3(0.f, yawDegrees, 0.f)));
        w.addComponent<Rigidbody>().setMass(70);
        auto& capsule = w.addComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        w.addComponent<Walker>().controls = &rig();
        return w;
    }
    GameObject& bike(const Vec3& pos) {
        GameObject& b = scene().createObject("Bike");
        b.setPosition(pos);
        b.addComponent<Rigidbody>().setMass(200);
        auto& box = b.addComponent<BoxCollider>();
        box.size = Vec3(0.7f, 1.2f, 2.f);
        // Half the box height, which puts the bottom of the box at the bike's origin.
        box.center = Vec3(0.f, 0.6f, 0.f);
        b.addComponent<Bike>().controls = &rig();
        return b;
    }
    GameObject& point(const std::string& name, const Vec3& pos) {
        GameObject& p = scene().createObject(name);
        p.setPosition(pos);
        return p;
    }
    /// The controls of the one rig every mover here belongs to: up or down.
    GameObject& controls(bool active = true) {
        GameObject& c = rig();
        c.setActive(active);
        return c;
    }
    // Creates the rig on first use, inactive, and returns the same object from then on. The scene
    // owns it; rig_ is just a pointer to it.
    GameObject& rig() {
        if (!rig_) {
            rig_ = &scene().createObject("DrivingControls");
            rig_->addComponent<DrivingControls>();
            rig_->setActive(false);
        }
        return *rig_;
    }
    // Leaves out height: points 3 apart in x, 9 in y and 4 in z are 5 apart here.
    static float flatDistance(const Vec3& a, const Vec3& b) {
        return glm::length(Vec2(a.x - b.x, a.z - b.z));
    }

  private:
    GameObject* rig_ = nullptr;
};

}  // namespace fw::test
