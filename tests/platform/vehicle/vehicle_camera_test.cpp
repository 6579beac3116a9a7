/*
 * Runs small scenes frame by frame and checks where the vehicle camera and the follow camera stand
 * and which way they look. Each test sets up its objects, calls begin(), sets camera fields or
 * input axes, steps the game and measures the result. Many checks come in pairs: one frame after a
 * change shows whether the camera jumps or eases, and a few seconds later shows where it settles.
 * An input axis keeps its value until it is set again, so a throttle set once stays on through the
 * later steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle/follow_math.h"
#include "support/solids.h"
#include "vehicle_fixture.h"

namespace fw::test {
namespace {

class VehicleCameraFollow : public VehicleFixture {
  protected:
    // Found by name at each call and used without a null check, so build() must come first.
    VehicleCamera& camera() {
        return *scene().find("VehicleCamera")->getComponent<VehicleCamera>();
    }
    GameObject& cameraObject() { return *scene().find("VehicleCamera"); }

    // Leaves begin() to the test, so that walls, trolleys and first distances can be set up before
    // the first frame.
    void build() {
        ground();
        tractor("Tractor", Vec3(0.f));
        controls();
        scene().createObject("VehicleCamera").addComponent<VehicleCamera>();
    }
    /// A drawn box of `size` with a collider of the same size.
    GameObject& wall(const Vec3& pos, const Vec3& size, bool trigger = false) {
        // `pos` is the middle of the box: at z = -6 and 0.5 m thick, the face towards the tractor
        // lies at -6 + 0.25 = -5.75.
        GameObject& w = scene().createObject("Wall");
        w.setPosition(pos);
        w.setLocalScale(size);
        w.addComponent<MeshRenderer>();
        w.addComponent<BoxCollider>().isTrigger = trigger;
        return w;
    }
    // A point 1.2 m above the tractor's origin. Distances are measured on the flat, so it gives
    // the same figure as the origin itself; the height matters only for the line of sight.
    Vec3 lookPoint() const { return scene().find("Tractor")->position() + Vec3(0.f, 1.2f, 0.f); }
};

// The tractor faces +Z from the origin; the camera's place 10 m back is behind a wall 6 m back.
TEST_F(VehicleCameraFollow, StandsInFrontOfAWallInTheWayAndEasesBackOutOnceItIsGone) {
    build();
    GameObject& w = wall(Vec3(0.f, 3.f, -6.f), Vec3(8.f, 6.f, 0.5f));
    camera().ChaseCameraDistance = 10;
    begin();
    step(2);
    const Vec3 cam = cameraObject().position();
    // In front of the wall's face (z = -5.75), by more than the near plane, and the tractor in
    // sight.
    EXPECT_GT(cam.z, -5.75f + 0.1f);
    // The camera may come closer but not right up to the tractor: it must keep at least 3 m back.
    EXPECT_LT(cam.z, -3.f);
    EXPECT_FALSE(segmentCrossesBox(w, cam, lookPoint()));
    EXPECT_EQ(solidAt(scene(), cam), "");

    w.setActive(false);
    // It stood less than 5.65 m back, so anything under 7 m after one frame is a small move and
    // not a jump to 10.
    step(1);
    // Out again gently, not in one jump.
    EXPECT_LT(flatDistance(cameraObject().position(), lookPoint()), 7.f);
    runFor(3);
    EXPECT_NEAR(flatDistance(cameraObject().position(), lookPoint()), 10.f, 0.05f);
    // A wall coming between comes in front of it at once, in the same frame.
    w.setActive(true);
    step(1);
    EXPECT_GT(cameraObject().position().z, -5.75f + 0.1f);
}

// The same wall as in the test above, but a trigger. The full 10 m after two frames also shows
// that the first placing is not eased.
TEST_F(VehicleCameraFollow, ATriggerInTheWayIsNoWall) {
    build();
    wall(Vec3(0.f, 3.f, -6.f), Vec3(8.f, 6.f, 0.5f), true);
    camera().ChaseCameraDistance = 10;
    begin();
    step(2);
    EXPECT_NEAR(flatDistance(cameraObject().position(), lookPoint()), 10.f, 1e-3);
}

TEST_F(VehicleCameraFollow, ANewDistanceIsEasedToNotJumpedTo) {
    build();
    camera().ChaseCameraDistance = 6;
    begin();
    runFor(1);
    camera().ChaseCameraDistance = 12;
    step(1);
    // One frame after the change from 6 to 12 m the camera must have started out, yet by less than
    // a metre.
    const float first = flatDistance(cameraObject().position(), lookPoint());
    EXPECT_GT(first, 6.f);
    EXPECT_LT(first, 7.f);
    runFor(2);
    EXPECT_NEAR(flatDistance(cameraObject().position(), lookPoint()), 12.f, 0.01f);
}

// A trolley drawn from 3.4 - 1.6 to 3.4 + 1.6 m behind the tractor's origin.
TEST_F(VehicleCameraFollow, ATowedTrolleyShownIsFilmedFromBehind) {
    build();
    GameObject& t = *scene().find("Tractor");
    GameObject& trolley = scene().createObject("Trolley", &t);
    trolley.setLocalPosition(Vec3(0.f, 0.f, -3.4f));
    // The scale is set on the bed and not on the trolley, so the trolley's own origin and offset
    // stay unscaled. The bed's back is at 3.4 + 1.6 = 5 m.
    GameObject& bed = scene().createObject("Bed", &trolley);
    bed.setLocalPosition(Vec3(0.f, 1.f, 0.f));
    bed.setLocalScale(Vec3(2.2f, 0.5f, 3.2f));
    bed.addComponent<MeshRenderer>();
    t.getComponent<VehicleController>()->towed = {&trolley};
    camera().ChaseCameraDistance = 10;
    begin();
    step(2);
    // 8 m behind the trolley's back.
    EXPECT_NEAR(flatDistance(cameraObject().position(), lookPoint()), 5.f + 8.f, 1e-2);
    // 16 m is more than the 13 m the trolley calls for, so the assigned distance stands: the
    // larger of the two is used, they are not added.
    camera().ChaseCameraDistance = 16;
    runFor(3);
    EXPECT_NEAR(flatDistance(cameraObject().position(), lookPoint()), 16.f, 1e-2);
    camera().ChaseCameraDistance = 10;
    // The trolley stays in the `towed` list; being switched off is enough for it not to count.
    trolley.setActive(false);
    runFor(3);
    EXPECT_NEAR(flatDistance(cameraObject().position(), lookPoint()), 10.f, 1e-2);
}

TEST_F(VehicleCameraFollow, SitsAtTheDistanceAndHeightLastAssigned) {
    build();
    begin();
    GameObject& t = *scene().find("Tractor");
    camera().ChaseCameraDistance = 9;
    camera().ChaseCameraHeight = 4;
    engine.input().setAxis("throttle", 1);
    runFor(1);
    // Held for ten frames only and then replaced, so the camera is given a new goal soon after the
    // last one.
    camera().ChaseCameraDistance = 5;
    camera().ChaseCameraHeight = 2.5f;
    step(10);
    camera().ChaseCameraDistance = 6.5f;
    camera().ChaseCameraHeight = 3;
    runFor(2);
    const Vec3 cam = cameraObject().position(), car = t.position();
    EXPECT_NEAR(flatDistance(cam, car), 6.5f, 1e-3);
    EXPECT_NEAR(cam.y - car.y, 3.f, 1e-3);
    // Behind the tractor and looking at it.
    EXPECT_LT(glm::dot(cam - car, t.forward()), -6.f);
    EXPECT_GT(glm::dot(cameraObject().forward(), glm::normalize(car - cam)), 0.95f);
    // build() adds only the VehicleCamera, so the Camera found here came with it.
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
    // The fourth component is 1 so that the tractor's position is applied as well as its turn. The
    // tractor has been steered, so adding the seat to its position alone would miss.
    const Vec3 seat = Vec3(t.worldMatrix() * Vec4(0.4f, 2.1f, -0.3f, 1.f));
    EXPECT_LT(glm::length(cameraObject().position() - seat), 1e-3f);
    // A quaternion and its negative are the same turn, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(cameraObject().rotation(), t.rotation())), 1.f, 1e-4);

    camera().setFirstPerson(false);
    camera().ChaseCameraDistance = 8;
    runFor(2);  // from the 7 m it kept, eased
    EXPECT_NEAR(flatDistance(cameraObject().position(), t.position()), 8.f, 1e-3);
}

// A driver who looks down over the front: the view keeps the vehicle's heading, tilted down.
TEST_F(VehicleCameraFollow, FirstPersonLooksDownBySeatPitch) {
    build();
    GameObject& t = *scene().find("Tractor");
    t.getComponent<VehicleController>()->seatPitch = 24;
    begin();
    engine.input().setAxis("throttle", 1);
    engine.input().setAxis("steer", 0.5f);
    runFor(1);
    camera().setFirstPerson(true);
    step(1);
    const Vec3 look = cameraObject().forward(), ahead = t.forward();
    const Vec3 flat = glm::normalize(Vec3(ahead.x, 0, ahead.z));
    // Looking down by 24 degrees gives a forward y of -sin 24, about -0.41, and asin turns it back
    // into the angle.
    EXPECT_NEAR(glm::degrees(std::asin(-look.y)), 24.f, 0.5f);  // the vehicle stands level
    EXPECT_NEAR(glm::dot(glm::normalize(Vec3(look.x, 0, look.z)), flat), 1.f, 1e-3);
    // Tilting about the sideways axis leaves that axis where it was, so matching right-hand axes
    // mean the view does not roll.
    EXPECT_NEAR(glm::dot(cameraObject().rotation() * Vec3(1, 0, 0), t.rotation() * Vec3(1, 0, 0)),
                1.f, 1e-3);
}

// From a tractor's open seat one sees only the bonnet: its first-person mode stays behind it.
TEST_F(VehicleCameraFollow, AVehicleWithoutADriversViewIsFilmedFromBehindInFirstPerson) {
    build();
    GameObject& t = *scene().find("Tractor");
    t.getComponent<VehicleController>()->driverView = false;
    begin();
    camera().setFirstPerson(true);
    step(2);
    // No distance is assigned in this test, so 7 m is the camera's default.
    EXPECT_NEAR(flatDistance(cameraObject().position(), t.position()), 7.f, 1e-3);
    EXPECT_LT(glm::dot(cameraObject().position() - t.position(), t.forward()), -6.f);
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
    second.setActive(true);
    step(2);
    // The tractor is still active here, yet the vehicle just switched on is followed. The camera
    // is at its 6 m within two frames although the two stand 30 m apart, so a change of vehicle is
    // not eased.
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
    // Only the controller is disabled and the object stays active, so the camera holds on to it.
    // Switching off the object itself, further down, is what leaves no driven vehicle.
    t.getComponent<VehicleController>()->setEnabled(false);
    runFor(1);
    EXPECT_EQ(camera().target(), t.getComponent<VehicleController>());
    EXPECT_NEAR(flatDistance(cameraObject().position(), t.position()), 7.f, 1e-3);
    t.setActive(false);
    step(1);
    EXPECT_EQ(scene().findSystem<VehicleSystem>()->driven(), nullptr);
}

class FollowCameraHeading : public VehicleFixture {
  protected:
    // A figure facing +Z at the origin and a follow camera 5 m behind it.
    void build(bool turnsWithTarget) {
        // Both pointers are set anew at each build(), since a test that calls newScene() needs the
        // objects of the new scene.
        figure = &point("Figure", Vec3(0.f));
        auto& c = scene().createObject("Camera").addComponent<FollowCamera>();
        c.target = figure;
        c.distance = 5;
        c.turnsWithTarget = turnsWithTarget;
        cam = &c.object();
        begin();
        step(1);
    }
    // 0 degrees looks along +Z and 90 along +X.
    float cameraYawDegrees() const { return glm::degrees(follow::yawOf(cam->forward())); }
    GameObject* figure = nullptr;
    GameObject* cam = nullptr;
};

// The bike's camera swings round behind it; the on-foot one keeps its heading.
TEST_F(FollowCameraHeading, SwingsBehindTheTargetOnlyWhenItTurnsWithIt) {
    for (const bool turns : {true, false}) {
        SCOPED_TRACE(turns);
        newScene();
        build(turns);
        EXPECT_NEAR(cameraYawDegrees(), 0.f, 0.5f);
        figure->setRotation(quatFromEulerDegrees(Vec3(0.f, 90.f, 0.f)));
        runFor(3);
        // The figure now faces +X. The 5 m distance must hold in both cases, whether or not the
        // camera swung round.
        EXPECT_NEAR(cameraYawDegrees(), turns ? 90.f : 0.f, 0.5f);
        EXPECT_NEAR(flatDistance(cam->position(), figure->position()), 5.f, 1e-3);
    }
}

TEST_F(FollowCameraHeading, ThePlayerTurnsTheOnFootCamera) {
    build(false);
    engine.input().setAxis("lookX", 1);
    runFor(1);  // 90 degrees a second at full turn
    engine.input().setAxis("lookX", 0);
    step(1);
    // At 90 degrees a second one frame is 1.5 degrees, so the tolerance of 2 allows for a frame
    // more or less.
    EXPECT_NEAR(cameraYawDegrees(), 90.f, 2.f);
    // Still 5 m from the figure, now on its left side, looking at it.
    EXPECT_NEAR(cam->position().x, -5.f, 0.1f);
    EXPECT_NEAR(cam->position().z, 0.f, 0.1f);
    // Half turn the other way for 2 s: -0.5 * 90 * 2 = -90 degrees, which brings the heading back
    // to 0.
    engine.input().setAxis("lookX", -0.5f);
    runFor(2);
    engine.input().setAxis("lookX", 0);
    step(1);
    EXPECT_NEAR(cameraYawDegrees(), 0.f, 2.f);
}

// Looks only at the registry, so it needs neither build() nor begin(). Scene data refers to these
// classes and fields by name, so renaming one breaks the scenes that use it.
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
