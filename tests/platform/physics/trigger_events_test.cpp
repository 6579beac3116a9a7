#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace fw::test {
namespace {

// A floating unit box crossing a trigger at 5 m/s, one step (0.02 s) = 0.1 m. Bullet detects
// with the pose at the start of a step, so step n reports the pose after step n - 1:
// x(m) = x0 + 0.1 m. Starting at -5.05 keeps every pose clear of the touching distance.
constexpr float kStartX = -5.05f;
constexpr float kSpeed = 5.f;

// Overlap with a trigger of half width h at x = c: |x(m) - c| < 0.5 + h.
// Returns the first and one past the last pose index m that overlaps.
std::pair<int, int> overlapPoses(float c, float h) {
    int first = -1, end = -1;
    for (int m = 0; m < 1000; ++m) {
        const float x = kStartX + 0.1f * float(m);
        const bool in = std::abs(x - c) < 0.5f + h;
        if (in && first < 0) first = m;
        if (!in && first >= 0) {
            end = m;
            break;
        }
    }
    return {first, end};
}

class TriggerEvents : public PhysicsFixture {};

TEST_F(TriggerEvents, CrossingGivesOneEnterAStayEveryStepInsideAndOneExit) {
    GameObject& zone = staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    auto& zoneProbe = probe(zone);
    GameObject& cart = bodyBox("Cart", Vec3(kStartX, 0.f, 0.f), Vec3(1.f));
    auto& cartProbe = probe(cart);
    begin();
    cart.getComponent<Rigidbody>()->setVelocity(Vec3(kSpeed, 0.f, 0.f));
    stepUntil([&] { return steps() >= 100; }, framesFor(5));

    const auto [first, end] = overlapPoses(0.f, 1.f);
    const uint64_t enterStep = uint64_t(first + 1), exitStep = uint64_t(end + 1);
    for (ContactProbe* p : {&zoneProbe, &cartProbe}) {
        ASSERT_EQ(p->tracks.size(), 1u);
        const auto& t = p->tracks.begin()->second;
        EXPECT_EQ(t.enters, 1);
        EXPECT_EQ(t.exits, 1);
        EXPECT_EQ(t.enterStep, enterStep);
        EXPECT_EQ(t.exitStep, exitStep);
        EXPECT_EQ(uint64_t(t.stays), exitStep - enterStep - 1);
    }
    EXPECT_EQ(&zoneProbe.tracks.begin()->first->object(), &cart);
    EXPECT_EQ(&cartProbe.tracks.begin()->first->object(), &zone);
}

TEST_F(TriggerEvents, ExitComesBeforeEnterWithinAStep) {
    // Two zones side by side: leaving one and entering the next fall in the same step.
    staticBox("A", Vec3(0.f), Vec3(2.f), true);
    staticBox("B", Vec3(3.f, 0.f, 0.f), Vec3(2.f), true);
    GameObject& cart = bodyBox("Cart", Vec3(kStartX, 0.f, 0.f), Vec3(1.f));
    auto& p = probe(cart);
    begin();
    cart.getComponent<Rigidbody>()->setVelocity(Vec3(kSpeed, 0.f, 0.f));
    stepUntil([&] { return steps() >= 120; }, framesFor(5));

    ASSERT_EQ(overlapPoses(0.f, 1.f).second, overlapPoses(3.f, 1.f).first);
    const auto exitA = std::find(p.journal.begin(), p.journal.end(), "exit:A");
    ASSERT_NE(exitA, p.journal.end());
    ASSERT_NE(exitA + 1, p.journal.end());
    EXPECT_EQ(*(exitA + 1), "enter:B");
    EXPECT_EQ(p.trackOf(*scene().find("A"))->exitStep, p.trackOf(*scene().find("B"))->enterStep);
}

// Pairs no script hears of are not followed; one that a script joins while inside starts for it
// with an enter, so that it never hears a stay or an exit of an overlap it did not see begin.
TEST_F(TriggerEvents, AScriptThatJoinsWhileInsideHearsAnEnterFirst) {
    staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    GameObject& cart = bodyBox("Cart", Vec3(kStartX, 0.f, 0.f), Vec3(1.f));
    begin();
    cart.getComponent<Rigidbody>()->setVelocity(Vec3(kSpeed, 0.f, 0.f));
    const auto [first, end] = overlapPoses(0.f, 1.f);
    const uint64_t joinAfter = uint64_t(first + 4);
    stepUntil([&] { return steps() >= joinAfter; }, framesFor(5));
    const uint64_t joined = steps();
    ASSERT_LT(joined, uint64_t(end));
    auto& p = probe(cart);
    stepUntil([&] { return steps() >= 100; }, framesFor(5));

    ASSERT_EQ(p.tracks.size(), 1u);
    const auto& t = p.tracks.begin()->second;
    EXPECT_EQ(t.enters, 1);
    EXPECT_EQ(t.enterStep, joined + 1);
    EXPECT_EQ(t.exits, 1);
    EXPECT_EQ(t.exitStep, uint64_t(end + 1));
    EXPECT_EQ(uint64_t(t.stays), t.exitStep - t.enterStep - 1);
}

TEST_F(TriggerEvents, StaticCollidersNeverPairWithEachOther) {
    auto& zoneProbe = probe(staticBox("Zone", Vec3(0.f), Vec3(4.f), true));
    probe(staticBox("Shed", Vec3(0.5f, 0.f, 0.f), Vec3(1.f), false));
    begin();
    runFor(0.5);
    EXPECT_TRUE(zoneProbe.journal.empty());
}

TEST_F(TriggerEvents, ChildColliderEventsReachItsObjectAndTheBodyObjectOnceEach) {
    GameObject& zone = staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    auto& zoneProbe = probe(zone);
    GameObject& cart = scene().createObject("Cart");
    cart.setPosition(Vec3(kStartX, 0.f, 0.f));
    auto& rb = cart.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    auto& cartProbe = probe(cart);
    GameObject& bumper = scene().createObject("Bumper", &cart);
    bumper.addComponent<BoxCollider>().size = Vec3(1.f);
    auto& bumperProbe = probe(bumper);
    begin();
    rb.setVelocity(Vec3(kSpeed, 0.f, 0.f));
    stepUntil([&] { return steps() >= 100; }, framesFor(5));

    EXPECT_EQ(cartProbe.enters(), 1);
    EXPECT_EQ(bumperProbe.enters(), 1);
    EXPECT_EQ(cartProbe.exits(), 1);
    EXPECT_EQ(bumperProbe.exits(), 1);
    ASSERT_EQ(zoneProbe.tracks.size(), 1u);
    EXPECT_EQ(&zoneProbe.tracks.begin()->first->object(), &bumper);
    EXPECT_EQ(zoneProbe.tracks.begin()->first->attachedRigidbody(), &rb);
}

TEST_F(TriggerEvents, ColliderOnTheBodyObjectReachesItsScriptsOnce) {
    staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    GameObject& cart = bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    auto& p = probe(cart);
    begin();
    step(3);
    EXPECT_EQ(p.enters(), 1);
    EXPECT_EQ(p.count("enter:Zone"), 1u);
}

TEST_F(TriggerEvents, TriggerRidingOnABodyEntersAStaticSolid) {
    auto& postProbe = probe(staticBox("Post", Vec3(0.f, 2.8f, 0.f), Vec3(1.f), false));
    GameObject& cart = bodyBox("Cart", Vec3(kStartX, 0.f, 0.f), Vec3(1.f));
    auto& cartProbe = probe(cart);
    // A tall sensor above the cart reaches the post; the cart itself passes below it.
    GameObject& sensor = scene().createObject("Sensor", &cart);
    sensor.setLocalPosition(Vec3(0.f, 2.f, 0.f));
    auto& s = sensor.addComponent<BoxCollider>();
    s.size = Vec3(1.f);
    s.isTrigger = true;
    begin();
    cart.getComponent<Rigidbody>()->setVelocity(Vec3(kSpeed, 0.f, 0.f));
    stepUntil([&] { return steps() >= 100; }, framesFor(5));

    EXPECT_EQ(postProbe.enters(), 1);
    EXPECT_EQ(postProbe.exits(), 1);
    EXPECT_EQ(cartProbe.count("enter:Post"), 1u);
    EXPECT_TRUE(postProbe.collisions.empty());
    // The sensor rode along, one metre per 0.2 s.
    EXPECT_NEAR(sensor.position().x, cart.position().x, 1e-4);
}

TEST_F(TriggerEvents, DisabledScriptsOnActiveObjectsStillGetThem) {
    GameObject& zone = staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    auto& zoneProbe = probe(zone);
    zoneProbe.setEnabled(false);
    bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    begin();
    step(3);
    EXPECT_FALSE(zoneProbe.isLive());
    EXPECT_EQ(zoneProbe.enters(), 1);
}

TEST_F(TriggerEvents, ACallbackThatDeactivatesTheOtherSideStopsTheRestOfThatEvent) {
    // The zone goes live first, so its scripts hear each event first.
    GameObject& zone = staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    auto& zoneProbe = probe(zone);
    GameObject& cart = bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    auto& cartProbe = probe(cart);
    zoneProbe.onEnter = [&](Collider&) { cart.setActive(false); };
    begin();
    step(3);
    EXPECT_EQ(zoneProbe.enters(), 1);
    EXPECT_EQ(cartProbe.enters(), 0);
}

TEST_F(TriggerEvents, ACallbackThatDeactivatesItsOwnObjectStopsTheRestOfThatEvent) {
    // Two scripts on the zone: the first one's reaction takes the zone out of the world.
    GameObject& zone = staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    auto& first = probe(zone);
    auto& second = probe(zone);
    GameObject& cart = bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    auto& cartProbe = probe(cart);
    first.onEnter = [&](Collider&) { zone.setActive(false); };
    begin();
    step(3);
    EXPECT_EQ(first.enters(), 1);
    EXPECT_EQ(second.enters(), 0);
    EXPECT_EQ(cartProbe.enters(), 0);
}

TEST_F(TriggerEvents, MovingAStaticTriggerOntoABodyEntersIt) {
    GameObject& zone = staticBox("Zone", Vec3(10.f, 0.f, 0.f), Vec3(2.f), true);
    auto& zoneProbe = probe(zone);
    bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    begin();
    step(6);
    EXPECT_EQ(zoneProbe.enters(), 0);
    zone.setPosition(Vec3(0.5f, 0.f, 0.f));
    step(3);
    EXPECT_EQ(zoneProbe.enters(), 1);
}

TEST_F(TriggerEvents, RaycastsSeeSolidsThroughTriggers) {
    staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    GameObject& wall = staticBox("Wall", Vec3(5.f, 0.f, 0.f), Vec3(1.f), false);
    begin();
    RaycastHit hit;
    ASSERT_TRUE(world().raycast(Vec3(-5.f, 0.f, 0.f), Vec3(10.f, 0.f, 0.f), &hit));
    EXPECT_EQ(&hit.collider->object(), &wall);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
}

}  // namespace
}  // namespace fw::test
