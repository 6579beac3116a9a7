/*
 * Steps small worlds built in code and checks how rigid bodies move, stop, touch and rest. A
 * stepping test builds its objects, calls begin() and then advances by frames, by seconds or until
 * a condition holds; velocities are set after begin(). Results are read from object positions,
 * from Rigidbody and from ContactProbe scripts, and the step counter ties them to the 0.02 s
 * physics step. The last two tests run no steps: they check registered names and the conversion of
 * drag to damping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace fw::test {
namespace {

class Bodies : public PhysicsFixture {};

// Distance covered in n steps from v0 when each step divides the velocity by (1 + dt * drag)
// before moving: v0 * dt * sum(r^k, k = 1..n), r = 1 / (1 + dt * drag).
double draggedDistance(double v0, double drag, uint64_t n) {
    const double dt = 0.02, r = 1.0 / (1.0 + dt * drag);
    // Closed form of the geometric sum. For drag 2, r is 1 / 1.04 and r / (1 - r) is 25, so from
    // 10 m/s the distance tends to 10 * 0.02 * 25 = 5. The drag must not be zero: r would be 1 and
    // the division 0 / 0.
    return v0 * dt * r * (1 - std::pow(r, double(n))) / (1 - r);
}

TEST_F(Bodies, DragSlowsByTheGameEngineRule) {
    const float drags[] = {2.f, 0.07f, 0.01f};
    GameObject* carts[3];
    for (int i = 0; i < 3; ++i) {
        // Lanes 5 apart in z keep the unit boxes from touching, so drag alone changes their speed.
        carts[i] = &bodyBox("Cart" + std::to_string(i), Vec3(0.f, 0.f, 5.f * float(i)), Vec3(1.f));
        carts[i]->getComponent<Rigidbody>()->setLinearDrag(drags[i]);
    }
    begin();
    for (GameObject* c : carts) c->getComponent<Rigidbody>()->setVelocity(Vec3(10.f, 0.f, 0.f));
    stepUntil([&] { return steps() >= 100; }, framesFor(5));
    // The formula gets the count really reached, since a frame may carry it past 100.
    const uint64_t n = steps();
    for (int i = 0; i < 3; ++i) {
        const double expected = draggedDistance(10, drags[i], n);
        EXPECT_NEAR(carts[i]->position().x, expected, expected * 2e-3) << "drag " << drags[i];
    }
    // Drag 2 clearly holds a body back against 0.01.
    EXPECT_LT(carts[0]->position().x, 0.3f * carts[2]->position().x);
}

TEST_F(Bodies, KinematicStopsOnTheSpotAndNothingPushesIt) {
    GameObject& cart = bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    auto& rb = *cart.getComponent<Rigidbody>();
    GameObject& ball = bodyBox("Ball", Vec3(10.f, 0.f, 0.f), Vec3(1.f));
    begin();
    rb.setVelocity(Vec3(5.f, 0.f, 0.f));
    step(30);
    rb.setKinematic(true);
    // Read right after the switch, before another frame runs. The comparisons with it are exact,
    // so any leftover travel would show.
    const Vec3 held = cart.position();
    ball.getComponent<Rigidbody>()->setVelocity(Vec3(-8.f, 0.f, 0.f));  // thrown at it
    step(1);
    EXPECT_EQ(cart.position(), held);
    float closest = 100;
    for (int i = 0; i < 120; ++i) {
        step(1);
        // The ball may bounce back, so its nearest point is tracked instead of its final place.
        closest = std::min(closest, ball.position().x);
    }
    EXPECT_EQ(cart.position(), held);
    EXPECT_EQ(rb.position(), held);
    EXPECT_EQ(rb.velocity(), Vec3(0.f));
    // The ball reached it and was stopped by it: one unit box width apart, give or take a step.
    EXPECT_LT(closest, held.x + 1.2f);
    // One step of the ball is 8 * 0.02 = 0.16, so 0.2 leaves room for one step of overlap.
    EXPECT_GT(closest, held.x + 1.f - 0.2f);

    rb.setKinematic(false);
    EXPECT_EQ(rb.velocity(), Vec3(0.f));  // released from rest
    rb.setVelocity(Vec3(0.f, 0.f, 5.f));
    runFor(1);
    // 5 m/s for one second gives about 5 units; 4 leaves a margin and still proves that the body
    // moves again.
    EXPECT_GT(cart.position().z, held.z + 4.f);
}

TEST_F(Bodies, KinematicBodiesDoNotFall) {
    // Gravity is on here, so it is the kinematic flag that holds the crate up.
    GameObject& crate = bodyBox("Crate", Vec3(0.f, 5.f, 0.f), Vec3(1.f), true);
    crate.getComponent<Rigidbody>()->setKinematic(true);
    begin();
    runFor(1);
    EXPECT_EQ(crate.position(), Vec3(0.f, 5.f, 0.f));
}

TEST_F(Bodies, TeleportingClearsTheVelocity) {
    GameObject& cart = bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    auto& rb = *cart.getComponent<Rigidbody>();
    begin();
    rb.setVelocity(Vec3(5.f, 0.f, 0.f));
    step(10);
    // The move goes through the GameObject, not the Rigidbody, and the velocity must read zero
    // before another step runs.
    cart.setPosition(Vec3(20.f, 0.f, 0.f));
    cart.setRotation(quatFromEulerDegrees(Vec3(0.f, 90.f, 0.f)));
    EXPECT_EQ(rb.velocity(), Vec3(0.f));
    runFor(1);
    EXPECT_NEAR(glm::length(cart.position() - Vec3(20.f, 0.f, 0.f)), 0.f, 1e-5);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(cart.rotation(), quatFromEulerDegrees(Vec3(0.f, 90.f, 0.f)))),
                1.f, 1e-5);
}

TEST_F(Bodies, TeleportingAParentMovesTheBodyWithIt) {
    GameObject& rig = scene().createObject("Rig");
    GameObject& cart = scene().createObject("Cart", &rig);
    cart.addComponent<Rigidbody>().setUseGravity(false);
    cart.addComponent<BoxCollider>();
    begin();
    step(3);
    // Only the parent moves, after the body has already been stepped. The cart has no offset from
    // the rig, so both its object and its body must end at z = 30.
    rig.setPosition(Vec3(0.f, 0.f, 30.f));
    step(3);
    EXPECT_NEAR(cart.position().z, 30.f, 1e-5);
    EXPECT_NEAR(cart.getComponent<Rigidbody>()->position().z, 30.f, 1e-5);
}

TEST_F(Bodies, DrivingIntoASolidBoxStartsOneContactAndDoesNotPassThrough) {
    GameObject& wall = staticBox("Wall", Vec3(2.f, 0.f, 0.f), Vec3(1.f, 4.f, 4.f), false);
    auto& wallProbe = probe(wall);
    GameObject& cart = bodyBox("Cart", Vec3(-5.f, 0.f, 0.f), Vec3(1.f));
    auto& rb = *cart.getComponent<Rigidbody>();
    auto& cartProbe = probe(cart);
    begin();
    rb.setVelocity(Vec3(5.f, 0.f, 0.f));
    float furthest = -100;
    for (int i = 0; i < 180; ++i) {
        step(1);
        // The deepest point is needed as well as the last one, because the wall pushes the cart
        // back out.
        furthest = std::max(furthest, cart.position().x);
    }
    EXPECT_EQ(wallProbe.collisions.size(), 1u);
    ASSERT_EQ(cartProbe.collisions.size(), 1u);
    const Collision& c = cartProbe.collisions[0];
    EXPECT_EQ(c.gameObject, &wall);
    // The wall has a collider but no Rigidbody, so there is none to report.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_LT(c.normal.x, -0.9f);  // from the wall towards the cart
    // The speed on arrival, not what is left once the wall has stopped the cart.
    EXPECT_NEAR(c.relativeVelocity.x, 5.f, 0.5f);
    EXPECT_EQ(wallProbe.collisions[0].gameObject, &cart);
    // The wall's near face is at x = 1.5, the cart's half width 0.5; detection is discrete, so
    // at most one step of travel (5 m/s * 0.02 s) goes into the wall before it is pushed out.
    EXPECT_LE(furthest, 1.0f + 5.f * 0.02f + 0.01f);
    // Tighter than the bound on the deepest point, 1.02 against 1.11: the overlap must have been
    // resolved by the end.
    EXPECT_LT(cart.position().x, 1.0f + 0.02f);
}

TEST_F(Bodies, DrivingIntoItAgainStartsASecondContact) {
    GameObject& wall = staticBox("Wall", Vec3(2.f, 0.f, 0.f), Vec3(1.f, 4.f, 4.f), false);
    auto& wallProbe = probe(wall);
    GameObject& cart = bodyBox("Cart", Vec3(-5.f, 0.f, 0.f), Vec3(1.f));
    auto& rb = *cart.getComponent<Rigidbody>();
    begin();
    rb.setVelocity(Vec3(5.f, 0.f, 0.f));
    runFor(2);
    ASSERT_EQ(wallProbe.collisions.size(), 1u);
    // Jumping away ends the touch and also clears the velocity, so the velocity has to be set
    // after the move. The way back is 6 units at 5 m/s, 1.2 s or about 60 steps, far more than a
    // lapse may last.
    cart.setPosition(Vec3(-5.f, 0.f, 0.f));
    rb.setVelocity(Vec3(5.f, 0.f, 0.f));
    runFor(2);
    EXPECT_EQ(wallProbe.collisions.size(), 2u);
}

// Resting boxes lose their contact points now and then: a touch that lapses for up to four
// physics steps is the same contact; from five steps on, touching again is a new one.
TEST_F(Bodies, AContactThatLapsesForFewerThanFiveStepsIsTheSameContact) {
    // Puts the cart against the wall or far from it, step by step.
    struct Hand : PhysicsStepListener {
        GameObject* cart = nullptr;
        int step = 0, awayFrom = 0, awayFor = 0;
        void beforePhysicsStep(double) override {
            // Half-open range: with awayFrom 10 and awayFor 4 the cart is away in steps 10 to 13,
            // exactly four.
            const bool away = step >= awayFrom && step < awayFrom + awayFor;
            cart->setPosition(Vec3(away ? -5.f : 1.01f, 0.f, 0.f));  // 1 cm into the wall
            // Without this, speed gained from being pushed out of the wall could carry the cart
            // off its set place.
            cart->getComponent<Rigidbody>()->setVelocity(Vec3(0.f));
            ++step;
        }
    };
    for (int gap : {1, 4, 5, 8}) {
        SCOPED_TRACE("away for " + std::to_string(gap) + " steps");
        newScene();
        GameObject& wall = staticBox("Wall", Vec3(2.f, 0.f, 0.f), Vec3(1.f, 4.f, 4.f), false);
        auto& wallProbe = probe(wall);
        Hand hand;
        hand.cart = &bodyBox("Cart", Vec3(-5.f, 0.f, 0.f), Vec3(1.f));
        hand.awayFrom = 10;
        hand.awayFor = gap;
        world().addListener(hand);
        begin();
        // Thirty steps cover the longest gap: away in steps 10 to 17, then twelve steps back at
        // the wall.
        stepUntil([&] { return hand.step >= 30; }, framesFor(2));
        // The world calls this very object, which lives for one pass of the loop, so it must be
        // taken out before the pass ends.
        world().removeListener(hand);
        EXPECT_EQ(wallProbe.collisions.size(), gap < 5 ? 1u : 2u);
    }
}

TEST_F(Bodies, AFallingBoxRestsOnTheGround) {
    auto& groundProbe = probe(ground());
    GameObject& crate = bodyBox("Crate", Vec3(0.f, 3.f, 0.f), Vec3(1.f), true);
    begin();
    runFor(3);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    // Lying on the ground until the end still counts as one contact.
    EXPECT_EQ(groundProbe.collisions.size(), 1u);
}

// A lone collider at the origin is the body's own shape; off the origin, the object rests that
// much lower, whenever the centre moved.
TEST_F(Bodies, ALoneColliderRestsWhereItsCentreSaysAndFollowsAMovedCentre) {
    // centre is the final centre. It is written to the field before begin(), or with whileResting
    // passed to setCenter() once the crate lies still. restingY is 0.5 - centre.y: a box 1 above
    // its object rests with the object at -0.5.
    struct Case {
        const char* name;
        Vec3 centre;
        bool whileResting;
        float restingY;
    } cases[] = {{"at the origin", Vec3(0.f), false, 0.5f},
                 {"centre set before start", Vec3(0.f, 1.f, 0.f), false, -0.5f},
                 {"centre moved while resting", Vec3(0.f, 1.f, 0.f), true, -0.5f},
                 {"moved back to the origin", Vec3(0.f), true, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newScene();
        ground();
        GameObject& crate = bodyBox("Crate", Vec3(0.f, 3.f, 0.f), Vec3(1.f), true);
        auto& box = *crate.getComponent<BoxCollider>();
        if (!c.whileResting) box.center = c.centre;
        // This case has to start off the origin, or the later move would change nothing.
        if (c.whileResting && c.centre == Vec3(0.f)) box.center = Vec3(0.f, 1.f, 0.f);
        begin();
        runFor(2);
        // Moving the centre up lifts the box off the ground, so the crate drops by 1; moving it
        // back puts the box into the ground, and the crate must rise by 1.
        if (c.whileResting) box.setCenter(c.centre);
        runFor(2);
        EXPECT_NEAR(crate.position().y, c.restingY, 0.05f);
    }
}

TEST_F(Bodies, NoStepsAtTimeScaleZero) {
    GameObject& cart = bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    begin();
    cart.getComponent<Rigidbody>()->setVelocity(Vec3(5.f, 0.f, 0.f));
    step(3);
    const uint64_t before = steps();
    const Vec3 at = cart.position();
    engine.setTimeScale(0);
    runFor(1);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(cart.position(), at);
    engine.setTimeScale(1);
    runFor(1);
    // Exactly 50: the second spent at scale zero leaves no backlog to catch up on.
    EXPECT_EQ(steps(), before + 50);
}

TEST_F(Bodies, FiftyStepsPerSecondOfGameTime) {
    bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    begin();
    runFor(2);
    EXPECT_EQ(steps(), 100u);
    engine.setTimeScale(0.5f);
    runFor(2);
    // Two seconds at half scale are one second of game time, so 50 steps join the first 100.
    EXPECT_EQ(steps(), 150u);
}

TEST_F(Bodies, AnUnloadedSceneStopsStepping) {
    GameObject& cart = bodyBox("Cart", Vec3(0.f), Vec3(1.f));
    auto& p = probe(cart);
    // The zone overlaps the cart, so the probe hears a stay in every further step; a journal that
    // stops growing therefore means something.
    staticBox("Zone", Vec3(0.f), Vec3(2.f), true);
    begin();
    step(3);
    // Kept alive past its unloading, so the old world can still be asked what it did.
    const std::shared_ptr<Scene> kept = engine.sceneRef();
    PhysicsWorld& old = world();
    const uint64_t before = old.stepCount();
    const size_t heard = p.journal.size();
    engine.installScene(std::make_shared<Scene>(engine, "next", 1));
    runFor(1);
    EXPECT_TRUE(old.unloaded());
    EXPECT_EQ(old.stepCount(), before);
    EXPECT_EQ(p.journal.size(), heard);
}

TEST_F(Bodies, SceneDataNamesAreRegistered) {
    const ClassInfo* rb = ClassRegistry::global().find("Rigidbody");
    ASSERT_NE(rb, nullptr);
    for (const char* f : {"mass", "isKinematic", "linearDrag", "angularDrag", "useGravity"})
        EXPECT_NE(rb->field(f), nullptr) << f;
    for (const char* c : {"BoxCollider", "SphereCollider", "CapsuleCollider", "GroundCollider"}) {
        const ClassInfo* info = ClassRegistry::global().find(c);
        ASSERT_NE(info, nullptr) << c;
        EXPECT_NE(info->field("isTrigger"), nullptr) << c;
    }
    EXPECT_NE(ClassRegistry::global().find("BoxCollider")->field("size"), nullptr);
}

TEST_F(Bodies, DampingForDragGivesTheSameLossPerStep) {
    for (float drag : {0.01f, 0.07f, 2.f}) {
        // Damping is the share of velocity lost per second, applied as a power of the step time,
        // so the exponent 0.02 gives the factor for one step. For drag 2 that must be 1 / 1.04,
        // about 0.9615.
        const double perStep = std::pow(1.0 - PhysicsWorld::dampingForDrag(drag), 0.02);
        EXPECT_NEAR(perStep, 1.0 / (1.0 + 0.02 * drag), 1e-6) << drag;
    }
}

}  // namespace
}  // namespace fw::test
