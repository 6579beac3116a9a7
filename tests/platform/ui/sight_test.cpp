#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/class_info.h"
#include "platform/physics/physics_fixture.h"
#include "platform/ui/goal_line.h"
#include "platform/ui/goal_pointer.h"
#include "platform/ui/sight.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"
#include "platform/vehicle/vehicle_camera.h"

namespace fw::test {
namespace {

// A camera 1.5 m up at the origin looking along +z, with a 60 degree view over 16:9: a thing
// h metres tall at d metres is 360 / tan(30 degrees) * h / d pixels tall on a 1280x720 screen.
class SightTest : public PhysicsFixture {
  protected:
    SightTest() {
        ground();
        GameObject& cam = scene().createObject("Camera");
        cam.setPosition(Vec3(0, 1.5f, 0));
        cam.addComponent<Camera>().fieldOfView = 60;
        // A building 10 m wide and 4 m tall, 20 m ahead and to the right.
        staticBox("Building", Vec3(5, 2, 20), Vec3(10, 4, 2), false);
    }
    // A drawn post 1 x 2 x 1 m standing on the ground.
    GameObject& post(const std::string& name, Vec3 at) {
        GameObject& o = scene().createObject(name);
        o.setPosition(at + Vec3(0, 1, 0));
        o.setLocalScale(Vec3(1, 2, 1));
        o.addComponent<MeshRenderer>();
        return o;
    }
    Sighting look(const std::string& path) {
        const Camera* cam = camera_.of(scene());
        EXPECT_NE(cam, nullptr);
        return sight(viewFrom(*cam), &world(), object(path));
    }
    LiveCamera camera_;
};

TEST_F(SightTest, WhatIsInViewClearAndLargeEnoughIsSeenAndNothingElse) {
    post("Open", Vec3(20, 0, 30));
    post("BehindTheBuilding", Vec3(5, 0, 30));
    post("Near", Vec3(-10, 0, 100));      // 2 m at 100 m: 12.5 px
    post("TooSmall", Vec3(-30, 0, 300));  // 2 m at 300 m: 4.2 px
    post("BehindTheCamera", Vec3(0, 0, -20));
    begin();
    step();
    struct Case {
        const char* path;
        bool inView, clear, seen;
    } cases[] = {
        {"Open", true, true, true},
        {"BehindTheBuilding", true, false, false},
        {"Near", true, true, true},
        {"TooSmall", true, true, false},
        {"BehindTheCamera", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Sighting s = look(c.path);
        EXPECT_EQ(s.inView, c.inView);
        EXPECT_EQ(s.clear, c.clear);
        EXPECT_EQ(s.seen(), c.seen);
    }
    const float focal = 360.f / std::tan(glm::radians(30.f));
    EXPECT_NEAR(look("Near").pixels, focal * 2 / 100, 1.f);
    EXPECT_LT(look("TooSmall").pixels, kSmallestSeen);
}

// The player's own tractor in front of the camera hides what is behind it on screen; a body the
// camera sits in (the cab, in the first-person view) and a trigger zone hide nothing.
TEST_F(SightTest, WhatTheCameraSitsInAndTriggersHideNothing) {
    post("Open", Vec3(20, 0, 30));
    GameObject& tractor = bodyBox("Tractor", Vec3(2.7f, 1.5f, 4), Vec3(4, 4, 1));
    staticBox("Zone", Vec3(-3, 1.5f, 100), Vec3(30, 4, 2), true);
    post("PastTheZone", Vec3(-10, 0, 110));
    begin();
    step();
    EXPECT_TRUE(look("Open").inView);
    EXPECT_FALSE(look("Open").clear);
    EXPECT_TRUE(look("PastTheZone").seen());
    tractor.setPosition(Vec3(0, 1.5f, 0));
    step();
    EXPECT_TRUE(look("Open").seen());
}

// A flat pad and a pole on it make one goal: far off the pad is a sliver, but the pole alone
// is tall enough to be made out.
TEST_F(SightTest, AnyPartTallEnoughAndInTheClearIsEnough) {
    GameObject& goal = scene().createObject("Goal");
    goal.setPosition(Vec3(-10, 0, 60));
    GameObject& pad = scene().createObject("Pad", &goal);
    pad.setLocalPosition(Vec3(0, 0.02f, 0));
    pad.setLocalScale(Vec3(7, 0.04f, 4));
    pad.addComponent<MeshRenderer>();
    begin();
    step();
    // A 4 m deep pad seen from 1.5 m up at 60 m: about 1.7 m * 4 / 60 of a focal length tall.
    EXPECT_TRUE(look("Goal").inView);
    EXPECT_LT(look("Goal").pixels, kSmallestSeen);
    EXPECT_FALSE(look("Goal").seen());
    GameObject& pole = scene().createObject("Pole", &goal);
    pole.setLocalPosition(Vec3(3.5f, 2, 0));
    pole.setLocalScale(Vec3(0.1f, 4, 0.1f));
    pole.addComponent<MeshRenderer>();
    step();
    EXPECT_TRUE(look("Goal").seen());
}

TEST_F(SightTest, AnUndrawnObjectIsNotSeen) {
    GameObject& o = post("Open", Vec3(20, 0, 30));
    o.getComponent<MeshRenderer>()->setEnabled(false);
    begin();
    step();
    EXPECT_FALSE(look("Open").inView);
}

// A white flash over the whole screen hides the world while it shows, and nothing once it has
// faded away, though its object stays on.
TEST_F(SightTest, AFlashCoversTheWorldUntilItHasFaded) {
    GameObject& canvas = scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& flash = scene().createObject("Flash", &canvas);
    flash.addComponent<UiRect>().stretch = true;
    auto& image = flash.addComponent<Image>();
    image.fadeOutAfter = 0.2f;
    image.fadeOutFor = 0.7f;
    begin();
    step();
    EXPECT_TRUE(worldCovered(scene()));
    runFor(1.0);
    ASSERT_TRUE(flash.activeInHierarchy());
    EXPECT_FALSE(worldCovered(scene()));
}

// The driving screen's goal line with its pointer under it, telling one goal, laid out as the
// game lays them out: the line across the top, an instruction panel in the middle.
class GoalPointerTest : public SightTest {
  protected:
    GoalPointerTest() {
        scene().createObject("Controls");
        GameObject& canvas = scene().createObject("VehicleCanvas");
        canvas.addComponent<Canvas>();
        GameObject& line = scene().createObject("GoalLine", &canvas);
        auto& r = line.addComponent<UiRect>();
        r.anchor = r.pivot = Vec2(0.5f, 1);
        r.offset = Vec2(0, -196);
        r.size = Vec2(1000, 44);
        GameObject& panel = scene().createObject("Instructions", &canvas);
        panel.addComponent<UiRect>().size = Vec2(720, 200);
        panel.setActive(false);
        auto& g = line.addComponent<GoalLine>();
        g.goals = {&post("Goal", Vec3(0, 0, 30))};
        g.texts = {"Drive to the goal"};
        g.controls = scene().find("Controls");
        scene().createObject("GoalPointer", &line).addComponent<GoalPointer>().clearOf = {&panel};
    }
    GoalPointer::Place placeAt(Vec3 goalOnGround, float w = kSightWidth, float h = kSightHeight) {
        object("Goal").setPosition(goalOnGround + Vec3(0, 1, 0));
        return component<GoalPointer>("VehicleCanvas/GoalLine/GoalPointer").place(w, h);
    }
    // The badge and its tip are whole on the screen.
    static void onScreen(const GoalPointer::Place& p, float w, float h) {
        const float reach = p.radius * GoalPointer::kTipReach;
        EXPECT_GE(p.at.x - reach, 0);
        EXPECT_LE(p.at.x + reach, w);
        EXPECT_GE(p.at.y - reach, 0);
        EXPECT_LE(p.at.y + reach, h);
    }
};

TEST_F(GoalPointerTest, SitsAtTheEdgeOnTheGoalsSideWithItsDistance) {
    begin();
    step();
    struct Case {
        const char* where;
        Vec3 goal;
        Vec2 side;  // the edge, on screen (y down)
        int metres;
    } cases[] = {
        {"behind", Vec3(0, 0, -40), Vec2(0, 1), 40},
        {"right", Vec3(60, 0, 10), Vec2(1, 0), 61},
        {"left", Vec3(-80, 0, 0), Vec2(-1, 0), 80},
    };
    for (const float w : {1280.f, 640.f}) {
        const float h = w * 9 / 16;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + " at " + std::to_string(int(w)));
            const GoalPointer::Place p = placeAt(c.goal, w, h);
            ASSERT_TRUE(p.shown);
            EXPECT_EQ(p.metres, c.metres);
            EXPECT_GT(glm::dot(p.direction, c.side), 0.9f);
            onScreen(p, w, h);
            // Out at that edge: within the outer tenth of the screen on the goal's side.
            const Vec2 fromMiddle = (p.at - Vec2(w, h) * 0.5f) / Vec2(w, h);
            EXPECT_GT(glm::dot(fromMiddle, c.side), 0.2f);
            if (c.side.x != 0) {
                EXPECT_GT(std::abs(fromMiddle.x), 0.4f);
            }
        }
    }
    // Readable on a phone: at least 40 px across at 640x360.
    EXPECT_GE(placeAt(Vec3(60, 0, 10), 640, 360).radius * 2, 40);
}

// A finish behind the player, under a light 40 m tall whose middle stands far above the camera:
// the badge sits on the bottom edge, on the side the finish lies, and points down that way.
TEST_F(GoalPointerTest, ATallGoalBehindIsPointedToFromTheBottomOnItsSide) {
    GameObject& finish = scene().createObject("Finish");
    GameObject& beacon = scene().createObject("Beacon", &finish);
    beacon.setLocalPosition(Vec3(0, 20, 0));
    beacon.setLocalScale(Vec3(1.2f, 40, 1.2f));
    beacon.addComponent<MeshRenderer>();
    begin();
    component<GoalLine>("VehicleCanvas/GoalLine").goals = {&finish};
    step();
    const auto& pointer = component<GoalPointer>("VehicleCanvas/GoalLine/GoalPointer");
    struct Case {
        const char* where;
        Vec3 at;
        float side;  // -1 left, 0 the middle, 1 right
        int metres;
    } cases[] = {
        {"straight behind", Vec3(0, 0, -105), 0, 105},
        {"behind on the left", Vec3(-40, 0, -100), -1, 108},
        {"behind on the right, nearly abreast", Vec3(60, 0, -30), 1, 67},
    };
    for (const float w : {1280.f, 640.f}) {
        const float h = w * 9 / 16;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + " at " + std::to_string(int(w)));
            finish.setPosition(c.at);
            const GoalPointer::Place p = pointer.place(w, h);
            ASSERT_TRUE(p.shown);
            EXPECT_EQ(p.metres, c.metres);
            EXPECT_GT(p.direction.y, 0.4f);  // down, towards the player's back
            onScreen(p, w, h);
            // On the bottom edge: as low as the controls leave free on that side.
            const Vec2 fromMiddle = (p.at - Vec2(w, h) * 0.5f) / Vec2(w, h);
            EXPECT_GT(fromMiddle.y, 0.05f);
            if (c.side == 0) {
                EXPECT_NEAR(p.direction.x, 0, 0.05f);
                EXPECT_NEAR(p.at.x, w / 2, 1.f);
            } else {
                EXPECT_GT(p.direction.x * c.side, 0.3f);
                EXPECT_GT(fromMiddle.x * c.side, 0.02f);
            }
        }
    }
}

// A goal straight ahead behind a wall (as behind the player's own cab) is pointed to from the top
// middle: the badge and its tip cover neither the goal line's text nor the instruction panel.
TEST_F(GoalPointerTest, KeepsOffTheGoalLineAndTheInstructions) {
    staticBox("Wall", Vec3(0, 2, 12), Vec3(6, 4, 1), false);
    begin();
    step();
    for (const bool instructions : {false, true}) {
        object("VehicleCanvas/Instructions").setActive(instructions);
        for (const auto& [w, h] : {std::pair{1280, 720}, {844, 390}, {640, 360}}) {
            SCOPED_TRACE(std::to_string(w) + (instructions ? " with the instructions" : ""));
            // Its middle above the camera's eye, so it lies up the screen.
            const GoalPointer::Place p = placeAt(Vec3(0, 1.5f, 40), float(w), float(h));
            ASSERT_TRUE(p.shown);
            EXPECT_LT(p.direction.y, -0.9f);  // up
            if (!instructions) {
                EXPECT_NEAR(p.at.x, float(w) / 2, 1.f);
            }
            onScreen(p, float(w), float(h));
            const UiLayout l(w, h);
            const Vec2 tip = p.at + p.direction * (p.radius * GoalPointer::kTipReach);
            const ScreenRect badge{std::min(p.at.x - p.radius, tip.x),
                                   std::min(p.at.y - p.radius, tip.y),
                                   std::max(p.at.x + p.radius, tip.x), p.at.y + p.radius};
            EXPECT_FALSE(badge.overlaps(l.rectOf(object("VehicleCanvas/GoalLine"))));
            if (instructions) {
                EXPECT_FALSE(badge.overlaps(l.rectOf(object("VehicleCanvas/Instructions"))));
            }
        }
    }
}

TEST_F(GoalPointerTest, HiddenWhileTheGoalIsSeenOrUntold) {
    begin();
    step();
    EXPECT_FALSE(placeAt(Vec3(0, 0, 30)).shown);
    // The same goal behind the building is pointed to.
    EXPECT_TRUE(placeAt(Vec3(5, 0, 30)).shown);
    EXPECT_TRUE(placeAt(Vec3(0, 0, -40)).shown);
    // The controls down (a cut scene): the line tells nothing, nor does the pointer.
    object("Controls").setActive(false);
    EXPECT_FALSE(placeAt(Vec3(0, 0, -40)).shown);
    object("Controls").setActive(true);
    object("Goal").setActive(false);
    EXPECT_FALSE(placeAt(Vec3(0, 0, -40)).shown);
}

// A field as the goal, mostly behind the camera: pointed to from beside it, not from on it.
TEST_F(GoalPointerTest, NotShownOverTheFieldItPointsTo) {
    begin();
    step();
    object("Goal").setLocalScale(Vec3(40, 0.04f, 32));
    EXPECT_FALSE(placeAt(Vec3(0, 0, -14)).shown);  // the camera is over it
    EXPECT_TRUE(placeAt(Vec3(0, 0, -40)).shown);   // beside it, behind
}

// A goal that rides on the player (the sprayer on the walker's back) is not pointed to; the same
// thing lying on the ground behind is.
TEST_F(GoalPointerTest, NotShownForWhatThePlayerCarries) {
    ClassRegistry::global().add<FollowCamera>("FollowCamera");
    GameObject& walker = scene().createObject("Walker");
    walker.setPosition(Vec3(0, 1, 3));
    GameObject& sprayer = scene().createObject("Sprayer", &walker);
    sprayer.setLocalPosition(Vec3(0, 0, -0.4f));
    sprayer.setLocalScale(Vec3(0.02f));  // too small to be seen: only the rule hides the pointer
    sprayer.addComponent<MeshRenderer>();
    begin();
    object("Camera").addComponent<FollowCamera>().target = &walker;
    auto& line = component<GoalLine>("VehicleCanvas/GoalLine");
    line.goals = {&sprayer};
    step();
    const auto& pointer = component<GoalPointer>("VehicleCanvas/GoalLine/GoalPointer");
    EXPECT_FALSE(pointer.place().shown);
    line.goals = {&post("Loose", Vec3(0, 0, -30))};
    EXPECT_TRUE(pointer.place().shown);
}

}  // namespace
}  // namespace fw::test
