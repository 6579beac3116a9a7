/*
 * Drives a tractor, a walker and a bike along waypoints with Autopilot in a stepped physics world,
 * and checks both the route and the contacts made on the way. A test lays out the ground,
 * obstacles and vehicle, attaches probes that record contacts, sets the waypoints and then calls
 * begin(). After that it steps until the pilot reports finished or a time limit runs out. The
 * pilot acts through the engine's input axes, so several tests read those axes directly.
 */
#include <gtest/gtest.h>

#include "vehicle_fixture.h"

namespace fw::test {
namespace {

class AutopilotDriving : public VehicleFixture {};

TEST_F(AutopilotDriving, TractorAcrossARowOfTwentyPatchesEntersEachOnce) {
    ground();
    constexpr int kPatches = 20;
    std::vector<ContactProbe*> patches;
    for (int i = 0; i < kPatches; ++i)
        patches.push_back(
            &probe(staticBox("Patch" + std::to_string(i), Vec3(0.f, 1.f, 8.f + 6.f * float(i)),
                             Vec3(4.f, 2.f, 4.f), true)));
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    auto& tractorProbe = probe(t);
    auto& pilot = t.addComponent<Autopilot>();
    // The patches are 4 m deep and 6 m apart, the last ending at z = 124. The final waypoint lies
    // well beyond that, so the last patch is left before the route ends.
    pilot.waypoints = {&point("Waypoint0", Vec3(0.f, 0.f, 60.f)),
                       &point("Waypoint1", Vec3(0.f, 0.f, 140.f))};
    pilot.speed = 4;
    bool reported = false;
    pilot.onFinished = [&] { reported = true; };
    begin();

    // Starting values outside the expected range, so the first sample replaces both.
    float slowest = 100, fastest = 0;
    ASSERT_GT(stepUntil(
                  [&] {
                      const float z = t.position().z;
                      // Samples only the middle of the run, leaving out pulling away at the start
                      // and the approach to the end.
                      if (z > 20 && z < 120) {
                          const float v = t.getComponent<VehicleController>()->forwardSpeed();
                          slowest = std::min(slowest, v);
                          fastest = std::max(fastest, v);
                      }
                      return pilot.finished();
                  },
                  framesFor(90)),
              0);
    EXPECT_TRUE(reported);
    EXPECT_GT(slowest, 3.f);  // a steady speed on the straight
    EXPECT_LT(fastest, 4.6f);

    for (int i = 0; i < kPatches; ++i) {
        const ContactProbe& p = *patches[size_t(i)];
        // One track means that a single body touched the patch. With more, the counts below would
        // describe only the first.
        ASSERT_EQ(p.tracks.size(), 1u) << i;
        const auto& track = p.tracks.begin()->second;
        EXPECT_EQ(track.enters, 1) << i;
        EXPECT_EQ(track.exits, 1) << i;
        // The entering and leaving steps are not stays: entering at step 100 and leaving at step
        // 195 gives 94 stays.
        EXPECT_EQ(uint64_t(track.stays), track.exitStep - track.enterStep - 1) << i;
        // Overlapping for patch length plus chassis length (7.6 m) at about 4 m/s.
        EXPECT_NEAR(double(track.exitStep - track.enterStep) * 0.02, 7.6 / 4, 0.4) << i;
    }
    EXPECT_EQ(tractorProbe.enters(), kPatches);
    EXPECT_EQ(tractorProbe.exits(), kPatches);
}

TEST_F(AutopilotDriving, TractorMowsAGridThenDrivesUpToTheStation) {
    ground();
    std::vector<ContactProbe*> patches;
    for (int row = 0; row < 3; ++row)
        for (int j = 0; j < 5; ++j)
            patches.push_back(&probe(staticBox(
                "Patch" + std::to_string(row) + "_" + std::to_string(j),
                Vec3(10.f * float(row), 1.f, 8.f + 7.f * float(j)), Vec3(4.f, 2.f, 4.f), true)));
    // Solid, unlike the patches, so it stops the tractor and is recorded under collisions.
    GameObject& station = staticBox("Station", Vec3(20.f, 1.5f, 56.f), Vec3(4.f, 3.f, 2.f), false);
    auto& stationProbe = probe(station);
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    auto& tractorProbe = probe(t);
    auto& pilot = t.addComponent<Autopilot>();
    // Lawn-mower rows 10 m apart (the turning circle is 2 * 2.6 / tan 35° = 7.4 m across).
    pilot.waypoints = {&point("W0", Vec3(0.f, 0.f, 44.f)),  &point("W1", Vec3(10.f, 0.f, 44.f)),
                       &point("W2", Vec3(10.f, 0.f, 0.f)),  &point("W3", Vec3(20.f, 0.f, 0.f)),
                       &point("W4", Vec3(20.f, 0.f, 44.f)), &station};
    begin();

    ASSERT_GT(stepUntil([&] { return !stationProbe.collisions.empty(); }, framesFor(120)), 0);
    float furthest = 0;
    for (int i = 0; i < 180; ++i) {  // three more seconds pushing against it
        step(1);
        furthest = std::max(furthest, t.position().z);
    }
    // Pushing on against the station must remain one contact. A second entry would mean that the
    // tractor bounced off and hit it again.
    EXPECT_EQ(stationProbe.collisions.size(), 1u);
    EXPECT_EQ(tractorProbe.count("contact:Station"), 1u);
    // The collision names the child object "Body", not the tractor's root.
    EXPECT_EQ(stationProbe.collisions[0].gameObject, scene().find("Tractor/Body"));
    // Station face at z = 55, chassis half length 1.8: the tractor stops in front of it.
    EXPECT_LT(furthest, 55.f - 1.8f + 0.1f);
    EXPECT_FALSE(pilot.finished());  // the last waypoint is inside the station

    for (const ContactProbe* p : patches) {
        ASSERT_EQ(p->tracks.size(), 1u) << p->object().name();
        EXPECT_EQ(p->tracks.begin()->second.enters, 1) << p->object().name();
        EXPECT_EQ(p->tracks.begin()->second.exits, 1) << p->object().name();
    }
}

TEST_F(AutopilotDriving, AWaypointInsideTheTurningCircleIsReachedAnyway) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    auto& pilot = t.addComponent<Autopilot>();
    // The turning circle has a radius of about 3.7 m. One through the start, centred at x = 3.7,
    // passes no closer than about 2.5 m to this point, more than arriveRadius, so circling alone
    // would not arrive.
    pilot.waypoints = {&point("Beside", Vec3(3.f, 0.f, 1.f))};
    pilot.arriveRadius = 1.5f;
    begin();
    EXPECT_GT(stepUntil([&] { return pilot.finished(); }, framesFor(60)), 0);
}

TEST_F(AutopilotDriving, WalkerReachesATriggerAhead) {
    ground();
    GameObject& gate = staticBox("Gate", Vec3(0.f, 1.f, 15.f), Vec3(3.f, 2.f, 1.f), true);
    auto& gateProbe = probe(gate);
    GameObject& w = walker(Vec3(0.f, 1.f, 0.f), 180);  // facing away at first
    w.getComponent<Walker>()->controls = &controls();
    auto& pilot = w.addComponent<Autopilot>();
    // The gate ends at z = 15.5, so the walker has to pass right through it and an exit can be
    // counted.
    pilot.waypoints = {&point("Beyond", Vec3(0.f, 0.f, 20.f))};
    pilot.speed = 3;
    begin();
    ASSERT_GT(stepUntil([&] { return pilot.finished(); }, framesFor(20)), 0);
    EXPECT_EQ(gateProbe.enters(), 1);
    EXPECT_EQ(gateProbe.exits(), 1);
    EXPECT_EQ(&gateProbe.tracks.begin()->first->object(), &w);
    EXPECT_GT(glm::dot(w.forward(), Vec3(0.f, 0.f, 1.f)), 0.9f);  // turned to face the way
    EXPECT_NEAR(w.position().y, 1.f - 0.1f, 0.1f);                // standing on the ground
    runFor(1);
    EXPECT_LT(glm::length(w.getComponent<Rigidbody>()->velocity()), 0.2f);  // and stopped there
}

TEST_F(AutopilotDriving, BikeReachesATriggerAhead) {
    ground();
    GameObject& gate = staticBox("Gate", Vec3(5.f, 1.f, 20.f), Vec3(3.f, 2.f, 1.f), true);
    auto& gateProbe = probe(gate);
    GameObject& b = bike(Vec3(0.f, 0.05f, 0.f));
    b.getComponent<Bike>()->controls = &controls();
    auto& pilot = b.addComponent<Autopilot>();
    // The gate covers x 3.5 to 6.5. A straight line from the start crosses z = 20 at x = 5 * 20 /
    // 26, about 3.8, just inside it.
    pilot.waypoints = {&point("Beyond", Vec3(5.f, 0.f, 26.f))};
    pilot.speed = 5;
    begin();
    // 1 is perfectly upright. The limit of 0.999 below allows a lean of about 2.6 degrees.
    float worstTilt = 1;
    ASSERT_GT(stepUntil(
                  [&] {
                      worstTilt = std::min(worstTilt,
                                           glm::dot(b.rotation() * Vec3(0, 1, 0), Vec3(0, 1, 0)));
                      return pilot.finished();
                  },
                  framesFor(30)),
              0);
    EXPECT_EQ(gateProbe.enters(), 1);
    EXPECT_EQ(&gateProbe.tracks.begin()->first->object(), &b);
    EXPECT_GT(worstTilt, 0.999f);  // upright all the way
}

TEST_F(AutopilotDriving, ANewRouteStartsOver) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    auto& pilot = t.addComponent<Autopilot>();
    pilot.waypoints = {&point("A", Vec3(0.f, 0.f, 12.f))};
    begin();
    ASSERT_GT(stepUntil([&] { return pilot.finished(); }, framesFor(20)), 0);
    pilot.setWaypoints({&point("B", Vec3(0.f, 0.f, 30.f))});
    // Checked before any further step: setting the route must itself clear the finished state and
    // the waypoint index.
    EXPECT_FALSE(pilot.finished());
    EXPECT_EQ(pilot.nextWaypoint(), 0u);
    EXPECT_GT(stepUntil([&] { return pilot.finished(); }, framesFor(20)), 0);
    // Rules out that the end of the first route, near z = 12, was simply reported again.
    EXPECT_GT(t.position().z, 28.f);
}

// It drives only through the player's controls: with them down the tractor stays put, and
// switched off it lets go of the keys so nothing drives on.
TEST_F(AutopilotDriving, DrivesOnlyThroughThePlayersControls) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0.f));
    GameObject& c = controls(false);
    auto& pilot = t.addComponent<Autopilot>();
    pilot.waypoints = {&point("Ahead", Vec3(0.f, 0.f, 40.f))};
    begin();
    runFor(3);
    EXPECT_LT(t.position().z, 0.05f);
    EXPECT_NE(engine.input().axis("throttle"), 0.f);  // pressed all the same
    c.setActive(true);
    runFor(6);
    EXPECT_GT(t.position().z, 3.f);
    const float v = t.getComponent<VehicleController>()->forwardSpeed();
    pilot.setEnabled(false);
    // No step runs in between, so disabling the pilot has to release both axes at once.
    EXPECT_EQ(engine.input().axis("throttle"), 0.f);
    EXPECT_EQ(engine.input().axis("steer"), 0.f);
    runFor(2);
    EXPECT_LT(t.getComponent<VehicleController>()->forwardSpeed(),
              v - 1.f);  // rolling out, nobody on the throttle
}

// The goal is behind and the turn it starts on runs into a wall: it backs off and gets there.
TEST_F(AutopilotDriving, HeldUpByAWallItBacksOffAndGetsThere) {
    ground();
    // Covers x 4 to 5 and z -5 to 9. Turning round needs about 7.4 m, more than the 4 m between
    // the start and the wall.
    staticBox("Wall", Vec3(4.5f, 1.5f, 2.f), Vec3(1.f, 3.f, 14.f), false);
    GameObject& t = tractor("Tractor", Vec3(0.f));
    controls();
    auto& pilot = t.addComponent<Autopilot>();
    pilot.waypoints = {&point("Behind", Vec3(1.f, 0.f, -20.f))};
    begin();
    bool backed = false;
    ASSERT_GT(stepUntil(
                  [&] {
                      // Latched, because the throttle turns positive again once the tractor has
                      // backed off and drives on.
                      backed = backed || engine.input().axis("throttle") < 0;
                      return pilot.finished();
                  },
                  framesFor(60)),
              0);
    EXPECT_TRUE(backed);
    EXPECT_LT(flatDistance(t.position(), Vec3(1.f, 0.f, -20.f)), 2.5f);
}

TEST_F(AutopilotDriving, WalksWithTheStickAgainstTheCamerasHeading) {
    ground();
    GameObject& w = walker(Vec3(0.f, 1.f, 0.f));
    GameObject& cam = point("Camera", Vec3(0.f, 2.f, -4.f));
    cam.setRotation(quatFromEulerDegrees(Vec3(0.f, 90.f, 0.f)));  // looking along +X
    w.getComponent<Walker>()->camera = &cam;
    w.getComponent<Walker>()->controls = &controls();
    auto& pilot = w.addComponent<Autopilot>();
    pilot.waypoints = {&point("North", Vec3(0.f, 0.f, 20.f))};
    begin();
    // The axes are read while the walk is under way, after a few steps in which the pilot can set
    // them.
    step(5);
    // Going +Z with the camera looking +X is the stick pushed to the left.
    EXPECT_LT(engine.input().axis("moveX"), -0.9f);
    EXPECT_NEAR(engine.input().axis("moveY"), 0.f, 0.05f);
    EXPECT_GT(stepUntil([&] { return pilot.finished(); }, framesFor(20)), 0);
}

}  // namespace
}  // namespace fw::test
