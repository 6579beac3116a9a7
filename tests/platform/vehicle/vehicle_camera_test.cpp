/*
 * Drives a tractor in a small physics scene and checks where the vehicle camera ends up. Each test
 * calls build() to lay out the scene, changes what it needs, and then calls begin() before
 * stepping. The camera is read back through its scene object, so the checks cover the final
 * position and rotation and not just the component's settings. Between them the tests cover the
 * chase view, the seat view, the choice of vehicle and the names that scene data can use.
 */
#include <gtest/gtest.h>

#include "vehicle_fixture.h"

namespace fw::test {
namespace {

class VehicleCameraFollow : public VehicleFixture {
  protected:
    // Looks the object up by name on each call and dereferences the result unchecked, so build()
    // must have run.
    VehicleCamera& camera() {
        return *scene().find("VehicleCamera")->getComponent<VehicleCamera>();
    }
    GameObject& cameraObject() { return *scene().find("VehicleCamera"); }

    // Leaves begin() to the test, so that a seat or a second vehicle can be set up before the
    // scene starts.
    void build() {
        ground();
        tractor("Tractor", Vec3(0.f));
        controls();
        scene().createObject("VehicleCamera").addComponent<VehicleCamera>();
    }
};

// Changes the distance and height twice while driving; only the last pair, 6.5 and 3, may show in
// the result.
TEST_F(VehicleCameraFollow, SitsAtTheDistanceAndHeightLastAssigned) {
    build();
    begin();
    GameObject& t = *scene().find("Tractor");
    camera().ChaseCameraDistance = 9;
    camera().ChaseCameraHeight = 4;
    engine.input().setAxis("throttle", 1);
    runFor(1);
    camera().ChaseCameraDistance = 5;
    camera().ChaseCameraHeight = 2.5f;
    step(10);
    camera().ChaseCameraDistance = 6.5f;
    camera().ChaseCameraHeight = 3;
    runFor(2);
    const Vec3 cam = cameraObject().position(), car = t.position();
    // The distance is measured on the ground plane, so the height does not enter into it and is
    // checked on its own.
    EXPECT_NEAR(flatDistance(cam, car), 6.5f, 1e-3);
    EXPECT_NEAR(cam.y - car.y, 3.f, 1e-3);
    // Behind the tractor and looking at it.
    EXPECT_LT(glm::dot(cam - car, t.forward()), -6.f);
    // A level view would fail this: from 6.5 m back and 3 m up, the cosine between level and the
    // tractor is 6.5 / 7.16, about 0.91. Passing 0.95 means the camera is also pitched down.
    EXPECT_GT(glm::dot(cameraObject().forward(), glm::normalize(car - cam)), 0.95f);
    // build() adds no Camera itself, so it must have come with the VehicleCamera.
    EXPECT_NE(cameraObject().getComponent<Camera>(), nullptr);
}

TEST_F(VehicleCameraFollow, FirstPersonSitsAtTheSeat) {
    build();
    GameObject& t = *scene().find("Tractor");
    t.getComponent<VehicleController>()->seat = Vec3(0.4f, 2.1f, -0.3f);
    begin();
    engine.input().setAxis("throttle", 1);
    engine.input().setAxis("steer", 0.5f);
    runFor(1);
    camera().setFirstPerson(true);
    EXPECT_TRUE(camera().firstPerson());
    step(1);
    // The seat is in the tractor's own space; the w of 1 makes the matrix apply the tractor's
    // position as well as its rotation.
    const Vec3 seat = Vec3(t.worldMatrix() * Vec4(0.4f, 2.1f, -0.3f, 1.f));
    EXPECT_LT(glm::length(cameraObject().position() - seat), 1e-3f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(cameraObject().rotation(), t.rotation())), 1.f, 1e-4);

    camera().setFirstPerson(false);
    camera().ChaseCameraDistance = 8;
    // One step has to be enough to reach the new distance, so the switch back is a jump and not a
    // glide.
    step(1);
    EXPECT_NEAR(flatDistance(cameraObject().position(), t.position()), 8.f, 1e-3);
}

TEST_F(VehicleCameraFollow, FollowsWhicheverVehicleIsDriven) {
    build();
    GameObject& second = tractor("Harvester", Vec3(30.f, 0.f, 0.f));
    second.setActive(false);
    begin();
    camera().ChaseCameraDistance = 6;
    step(5);
    EXPECT_NEAR(flatDistance(cameraObject().position(), scene().find("Tractor")->position()), 6.f,
                1e-3);
    // The tractor stays active here, so the vehicle that was just switched on must win over it.
    second.setActive(true);
    step(2);
    EXPECT_EQ(camera().target(), second.getComponent<VehicleController>());
    EXPECT_NEAR(flatDistance(cameraObject().position(), second.position()), 6.f, 1e-3);
    second.setActive(false);
    step(2);
    EXPECT_NEAR(flatDistance(cameraObject().position(), scene().find("Tractor")->position()), 6.f,
                1e-3);
}

TEST_F(VehicleCameraFollow, KeepsFollowingAVehicleSwitchedOffAsItBrakes) {
    build();
    GameObject& t = *scene().find("Tractor");
    begin();
    engine.input().setAxis("throttle", 1);
    runFor(2);
    // This switches off the component and leaves its object active, so the camera must keep its
    // target while the tractor rolls to a stop.
    t.getComponent<VehicleController>()->setEnabled(false);
    runFor(1);
    EXPECT_EQ(camera().target(), t.getComponent<VehicleController>());
    // No distance is assigned in this test, so 7 is the camera's default.
    EXPECT_NEAR(flatDistance(cameraObject().position(), t.position()), 7.f, 1e-3);
    // With the object itself inactive, no vehicle counts as driven.
    t.setActive(false);
    step(1);
    EXPECT_EQ(scene().findSystem<VehicleSystem>()->driven(), nullptr);
}

TEST_F(VehicleCameraFollow, SceneDataNamesAreRegistered) {
    const ClassInfo* vc = ClassRegistry::global().find("VehicleCamera");
    ASSERT_NE(vc, nullptr);
    EXPECT_NE(vc->field("ChaseCameraDistance"), nullptr);
    EXPECT_NE(vc->field("ChaseCameraHeight"), nullptr);
    for (const char* c : {"VehicleController", "DrivingControls", "Walker", "Bike", "Autopilot",
                          "FollowCamera", "Camera"})
        EXPECT_NE(ClassRegistry::global().find(c), nullptr) << c;
}

}  // namespace
}  // namespace fw::test
