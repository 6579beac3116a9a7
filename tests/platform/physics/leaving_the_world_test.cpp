/*
 * Takes one side of an overlapping trigger pair out of the world, puts it back and checks what
 * both probes heard. SetUp places a cart inside a zone and runs five steps, so each test starts in
 * mid-overlap. Tests then deactivate an object or switch its collider off, and compare running
 * totals that include the events from SetUp.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace fw::test {
namespace {

// What happens to a pair when one side leaves the world while they overlap: the pair is dropped
// silently (no exit either side); coming back while still overlapping enters again.
class LeavingTheWorld : public PhysicsFixture {
  protected:
    void SetUp() override {
        zone = &staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
        zoneProbe = &probe(*zone);
        cart = &bodyBox("Cart", Vec3(0.f), Vec3(1.f));
        cartProbe = &probe(*cart);
        begin();
        stepUntil([&] { return steps() >= 5; }, framesFor(1));
        ASSERT_EQ(cartProbe->enters(), 1);
        // Step 1 sends the enter, steps 2 to 5 one stay each.
        ASSERT_EQ(cartProbe->stays(), 4);
    }

    GameObject* zone = nullptr;
    GameObject* cart = nullptr;
    ContactProbe* zoneProbe = nullptr;
    ContactProbe* cartProbe = nullptr;
};

TEST_F(LeavingTheWorld, DeactivatingAZoneWhileInsideSendsNoExit) {
    zone->setActive(false);
    runFor(0.3);
    EXPECT_EQ(cartProbe->exits(), 0);
    EXPECT_EQ(zoneProbe->exits(), 0);
    const int stays = cartProbe->stays();
    runFor(0.3);
    EXPECT_EQ(cartProbe->stays(), stays);  // nothing more while the zone is away

    // No exit came, so both probes still hold the pair as inside and would report the next enter
    // as a failure. forget() clears that flag but keeps the counts, so the enter after the return
    // makes two.
    cartProbe->forget(*zone->getComponent<Collider>());
    zoneProbe->forget(*cart->getComponent<Collider>());
    zone->setActive(true);
    step(3);
    EXPECT_EQ(cartProbe->enters(), 2);
    EXPECT_EQ(zoneProbe->enters(), 2);
}

TEST_F(LeavingTheWorld, SwitchingAColliderOffWhileInsideSendsNoExit) {
    auto* box = zone->getComponent<BoxCollider>();
    box->setEnabled(false);
    // The collider is out at once, without waiting for a step.
    EXPECT_FALSE(box->inWorld());
    runFor(0.3);
    EXPECT_EQ(cartProbe->exits(), 0);
    EXPECT_EQ(zoneProbe->exits(), 0);

    cartProbe->forget(*box);
    zoneProbe->forget(*cart->getComponent<Collider>());
    box->setEnabled(true);
    step(3);
    EXPECT_EQ(cartProbe->enters(), 2);
}

TEST_F(LeavingTheWorld, DeactivatingTheBodyWhileInsideSendsNoExit) {
    cart->setActive(false);
    runFor(0.3);
    EXPECT_EQ(zoneProbe->exits(), 0);
    EXPECT_EQ(cartProbe->exits(), 0);

    zoneProbe->forget(*cart->getComponent<Collider>());
    cartProbe->forget(*zone->getComponent<Collider>());
    cart->setActive(true);
    step(3);
    EXPECT_EQ(zoneProbe->enters(), 2);
    EXPECT_EQ(cartProbe->enters(), 2);
}

TEST_F(LeavingTheWorld, DrivingOutAfterComingBackExitsOnce) {
    zone->setActive(false);
    step(3);
    cartProbe->forget(*zone->getComponent<Collider>());
    zoneProbe->forget(*cart->getComponent<Collider>());
    zone->setActive(true);
    step(3);
    // The boxes part after 1.5 units, well within the second at 10 m/s.
    cart->getComponent<Rigidbody>()->setVelocity(Vec3(10.f, 0.f, 0.f));
    runFor(1);
    EXPECT_EQ(cartProbe->enters(), 2);
    // Two enters but one exit, as the first overlap ended silently.
    EXPECT_EQ(cartProbe->exits(), 1);
    EXPECT_EQ(zoneProbe->exits(), 1);
}

}  // namespace
}  // namespace fw::test
