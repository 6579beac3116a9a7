#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/window_input.h"
#include "app/window_touch_controls.h"
#include "onfoot/onfoot_fixture.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ad_overlay.h"
#include "platform/ui/goal_line.h"
#include "platform/ui/goal_pointer.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_painter.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw::test {
namespace {

using app::TouchDrivingControls;

// The real levels played by fingers on a 640x360 phone screen, fed to the game as the window
// feeds it each frame: the screen's controls set the input, the game steps, the UI is laid out.
class TouchPlay : public OnFootFixture {
  protected:
    void TearDown() override { SetMobileControlScheme(0); }

    void frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ui.beginEvents(&scene());
            driving.update(&scene(), ui, layout);
            keys.setOnScreen(driving, ui);
            keys.apply(engine.input());
            step();
            driving.update(&scene(), ui, layout);
            ui.draw(&scene(), layout, nullptr);
        }
    }
    bool frameUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            frame();
        }
        return cond();
    }
    void down(long finger, Vec2 p) {
        ui.beginEvents(&scene());
        app::pointerDown(ui, driving, keys, finger, p, layout);
    }
    void move(long finger, Vec2 p) { app::pointerMove(ui, driving, keys, finger, p, layout); }
    void up(long finger, Vec2 p) { app::pointerUp(ui, driving, keys, finger, p); }
    Vec2 middleOf(const std::string& path) const { return layout.rectOf(object(path)).centre(); }

    // Level 1 from the start, ridden to where the rider gets off, and the fades over.
    void onFoot() {
        openLevel(1, 0);
        runFor(18);
        object(kBike).setPosition(object("Levels/Level1/BikeToTCP").position() * Vec3(1, 0, 1) +
                                  Vec3(0, 0.2f, 0));
        frame(4 * 60);
        ASSERT_TRUE(live("TpcControlls/Stick"));
    }
    Vec3 walkerVelocity() const {
        const Vec3 v = component<Rigidbody>(kWalker).velocity();
        return {v.x, 0, v.z};
    }
    // The on-foot camera's right and ahead on the ground.
    Vec3 cameraRight() const {
        const Vec3 r = object("TpcCanvas/TpcCamera").rotation() * Vec3(1, 0, 0);
        return glm::normalize(Vec3(r.x, 0, r.z));
    }
    Vec3 cameraAhead() const {
        const Vec3 f = object("TpcCanvas/TpcCamera").forward();
        return glm::normalize(Vec3(f.x, 0, f.z));
    }

    // The on-foot camera's heading, degrees clockwise seen from above.
    float cameraHeading() const {
        const Vec3 f = cameraAhead();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    // Level 2 with the tractor handed to the player.
    VehicleController& driveLevel2(int scheme) {
        SetMobileControlScheme(scheme);
        openLevel(2, 0);
        frame();  // the opening takes the controls away at once, and hands them over after it
        EXPECT_TRUE(frameUntil([&] { return driving.visible(); }, 60 * 60));
        return *scene().findSystem<VehicleSystem>()->driven();
    }

    const UiLayout layout{640, 360};
    UiPainter ui;
    TouchDrivingControls driving;
    app::WindowInput keys;
    const Vec2 stick{80, 280};  // the ring's middle at this size; its radius is 50
};

TEST_F(TouchPlay, TheStickWalksTheWayItPointsOnScreen) {
    onFoot();
    EXPECT_EQ(middleOf("TpcControlls/Stick"), stick);
    struct Case {
        Vec2 thumb;  // from the ring's middle, screen y down
        const char* way;
    } cases[] = {{{50, 0}, "right"}, {{0, -50}, "ahead"}, {{-50, 0}, "left"}, {{0, 50}, "back"}};
    for (const Case& c : cases) {
        down(1, stick);
        move(1, stick + c.thumb);
        frame(20);
        const Vec3 right = cameraRight(), ahead = cameraAhead();
        const Vec3 wanted = c.thumb.x > 0   ? right
                            : c.thumb.x < 0 ? -right
                            : c.thumb.y < 0 ? ahead
                                            : -ahead;
        const Vec3 v = walkerVelocity();
        EXPECT_GT(glm::length(v), 1.f) << c.way;
        EXPECT_GT(glm::dot(glm::normalize(v), wanted), 0.9f) << c.way;
        up(1, stick + c.thumb);
        frame(30);
        EXPECT_LT(glm::length(walkerVelocity()), 0.2f) << c.way << ": let go, the walker stops";
    }
}

TEST_F(TouchPlay, ASecondFingerPausesWhileTheThumbWalksAndThePanelStopsTheWalk) {
    onFoot();
    down(1, stick);
    move(1, stick + Vec2(0, -50));
    frame(20);
    ASSERT_GT(glm::length(walkerVelocity()), 1.f);
    const Vec2 pause = middleOf("TpcCanvas/PauseButton");
    down(2, pause);
    frame();
    up(2, pause);
    frame();
    EXPECT_TRUE(live("TpcCanvas/pausePanel"));
    frame(30);
    EXPECT_LT(glm::length(walkerVelocity()), 0.2f);
    // Under the panel the stick takes nothing.
    down(3, stick + Vec2(50, 0));
    frame(20);
    EXPECT_LT(glm::length(walkerVelocity()), 0.2f);
}

TEST_F(TouchPlay, OnFootTheDrivingControlsAreNotThereEvenWithTheirRigUp) {
    onFoot();
    // As the level-1 showroom leaves it after presenting the tractor.
    object("VehicleControls").setActive(true);
    frame(2);
    EXPECT_FALSE(driving.visible());
    EXPECT_FALSE(
        driving.pointerDown(5, TouchDrivingControls::throttlePedal(layout).centre(), layout));
    object("TpcControlls").setActive(false);
    frame(2);
    EXPECT_TRUE(driving.visible());
}

// The brake pedal held from a standstill backs the tractor away, in both control schemes.
class Reverse : public TouchPlay, public ::testing::WithParamInterface<int> {};

TEST_P(Reverse, TheBrakeHeldAtAStandstillBacksAway) {
    VehicleController& tractor = driveLevel2(GetParam());
    frame(60);  // settled on its wheels
    const Vec3 start = tractor.object().position(), ahead = tractor.object().forward();
    const Vec2 brake = TouchDrivingControls::brakePedal(layout).centre();
    down(1, brake);
    frame(3 * 60);
    EXPECT_LT(tractor.forwardSpeed(), -1.f);
    EXPECT_LT(glm::dot(tractor.object().position() - start, ahead), -1.5f);
    up(1, brake);
    frame();
    EXPECT_FALSE(driving.reversing());
    EXPECT_EQ(driving.throttle(), 0.f);  // let go: it rolls to a stop
}

TEST_P(Reverse, TheBrakeHeldWhileDrivingStopsTheTractorBeforeItBacks) {
    VehicleController& tractor = driveLevel2(GetParam());
    const Vec2 go = TouchDrivingControls::throttlePedal(layout).centre();
    const Vec2 brake = TouchDrivingControls::brakePedal(layout).centre();
    down(1, go);
    frame(2 * 60);
    up(1, go);
    const float speed = tractor.forwardSpeed();
    ASSERT_GT(speed, 2.f);
    down(2, brake);
    frame(10);
    EXPECT_FALSE(driving.reversing());
    EXPECT_GT(tractor.forwardSpeed(), 0.f);
    EXPECT_LT(tractor.forwardSpeed(), speed);
    EXPECT_TRUE(frameUntil([&] { return tractor.forwardSpeed() < -0.5f; }, 6 * 60));
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, Reverse,
                         ::testing::Values(DrivingControls::kButtons,
                                           DrivingControls::kSteeringWheel));

TEST_F(TouchPlay, ThePausePanelTakesTheHeldPedalAndTheNextPress) {
    VehicleController& tractor = driveLevel2(0);
    const Vec2 go = TouchDrivingControls::throttlePedal(layout).centre();
    down(1, go);
    frame(60);
    ASSERT_GT(tractor.forwardSpeed(), 1.f);
    const Vec2 pause = middleOf("VehicleCanvas/PauseButton");
    down(2, pause);
    frame();
    up(2, pause);
    frame(2);
    ASSERT_TRUE(live("VehicleCanvas/PausePanel"));
    EXPECT_EQ(driving.throttle(), 0.f);
    up(1, go);
    down(3, go);
    frame();
    EXPECT_EQ(driving.throttle(), 0.f);
}

// Where the screen's controls are at phone sizes: the rectangle banner, shown with the pause,
// complete and settings panels, lies over none of the steering controls, pedals or buttons.
TEST_F(TouchPlay, TheRectangleBannerLeavesTheControlsAndThePanelsButtonsFree) {
    openLevel(2, 0);
    step();
    std::vector<std::string> buttons;
    for (const char* panel :
         {"VehicleCanvas/PausePanel", "OutcomeCanvas/CompletePanel", "OutcomeCanvas/failPanel",
          "VehicleCanvas/HornButton", "VehicleCanvas/PauseButton"})
        buttons.push_back(panel);
    for (const auto& [w, h] : {std::pair{640, 360}, {844, 390}, {1280, 720}, {1024, 768}}) {
        const UiLayout l(w, h);
        const ScreenRect ad = AdOverlay::rectangleBannerRect(l);
        auto clear = [&](const TouchDrivingControls::Circle& c) {
            return c.centre.x + c.radius <= ad.x0 || c.centre.y + c.radius <= ad.y0 ||
                   c.centre.y - c.radius >= ad.y1 || c.centre.x - c.radius >= ad.x1;
        };
        EXPECT_TRUE(clear(TouchDrivingControls::leftButton(l))) << w;
        EXPECT_TRUE(clear(TouchDrivingControls::rightButton(l))) << w;
        EXPECT_TRUE(clear(TouchDrivingControls::wheel(l))) << w;
        EXPECT_FALSE(ad.overlaps(TouchDrivingControls::throttlePedal(l))) << w;
        EXPECT_FALSE(ad.overlaps(TouchDrivingControls::brakePedal(l))) << w;
        for (const auto& o : scene().objects()) {
            if (!o->getComponent<Button>()) continue;
            const std::string path = o->path();
            const bool ours = std::any_of(buttons.begin(), buttons.end(),
                                          [&](auto& b) { return path.rfind(b, 0) == 0; });
            if (ours) {
                EXPECT_FALSE(ad.overlaps(l.rectOf(*o))) << path << " at " << w;
            }
        }
    }
}

// On foot, a finger dragged across the empty screen turns the camera its way, a quarter of a
// degree per reference pixel; one dragged from the walking stick walks and turns nothing.
TEST_F(TouchPlay, ADragOnTheEmptyScreenTurnsTheCameraOnFoot) {
    onFoot();
    struct Case {
        const char* what;
        Vec2 from;
        float across;   // window pixels, over 20 frames
        float degrees;  // 640 pixels wide is half the reference: 2 pixels a degree
    } cases[] = {
        {"right across the sky", {400, 80}, 60, 30},
        {"left across the ground", {420, 250}, -40, -20},
        {"from the stick", stick, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(30);
        const float before = cameraHeading();
        down(5, c.from);
        for (int i = 1; i <= 20; ++i) {
            move(5, c.from + Vec2(c.across * float(i) / 20, 0));
            frame();
        }
        up(5, c.from + Vec2(c.across, 0));
        frame(90);
        float turned = cameraHeading() - before;
        turned = std::remainder(turned, 360.f);
        EXPECT_NEAR(turned, c.degrees, 2.f);
    }
}

// The goal pointer, wherever the goal is, lies over none of the screen's controls: not the
// horn, the pause or the top buttons, nor the steering buttons, pedals or the walking stick; and
// neither it nor its tip covers the goal line's text or the instruction panel.
TEST_F(TouchPlay, TheGoalPointerCoversNoControlOnAnySide) {
    struct Screen {
        const char* name;
        const char* pointer;
        std::function<void()> open;
    } screens[] = {
        {"driving", "VehicleCanvas/GoalLine/GoalPointer",
         [&] {
             openLevel(4, 0);
             runFor(6);
         }},
        {"on foot", "TpcCanvas/GoalLine/GoalPointer", [&] { onFoot(); }},
        {"driving with the instructions up", "VehicleCanvas/GoalLine/GoalPointer",
         [&] {
             openLevel(4, 0);
             runFor(6);
             object("VehicleCanvas/Instructions").setActive(true);
         }},
    };
    for (const Screen& s : screens) {
        s.open();
        auto& pointer = component<GoalPointer>(s.pointer);
        auto* goal = const_cast<GameObject*>(
            object(s.pointer).parent()->getComponent<GoalLine>()->currentGoal());
        ASSERT_NE(goal, nullptr) << s.name;
        const Vec3 from = object(s.pointer).scene().findSystem<VehicleSystem>()->driven()
                              ? scene().findSystem<VehicleSystem>()->driven()->object().position()
                              : object(kWalker).position();
        for (const auto& [w, h] : {std::pair{640, 360}, {844, 390}, {1280, 720}}) {
            const UiLayout l(w, h);
            std::vector<std::pair<std::string, ScreenRect>> controls;
            auto circle = [](const TouchDrivingControls::Circle& c) {
                return ScreenRect{c.centre.x - c.radius, c.centre.y - c.radius,
                                  c.centre.x + c.radius, c.centre.y + c.radius};
            };
            std::vector<std::pair<std::string, ScreenRect>> texts = {
                {"the goal line", l.rectOf(*object(s.pointer).parent())}};
            if (live("VehicleCanvas/Instructions"))
                texts.push_back(
                    {"the instructions", l.rectOf(object("VehicleCanvas/Instructions"))});
            if (std::string(s.name) != "on foot") {
                controls.push_back({"left", circle(TouchDrivingControls::leftButton(l))});
                controls.push_back({"right", circle(TouchDrivingControls::rightButton(l))});
                controls.push_back({"throttle", TouchDrivingControls::throttlePedal(l)});
                controls.push_back({"brake", TouchDrivingControls::brakePedal(l)});
            } else {
                controls.push_back({"stick", l.rectOf(object("TpcControlls/Stick"))});
            }
            for (const auto& o : scene().objects())
                if (o->getComponent<Button>() && o->activeInHierarchy())
                    controls.push_back({o->path(), l.rectOf(*o)});
            int shown = 0;
            for (int i = 0; i < 16; ++i) {
                const float a = float(i) * 6.2831853f / 16;
                goal->setPosition(from + Vec3(std::cos(a) * 60, 1, std::sin(a) * 60));
                step();
                const GoalPointer::Place p = pointer.place(float(w), float(h));
                if (!p.shown) continue;
                ++shown;
                const ScreenRect badge{p.at.x - p.radius, p.at.y - p.radius, p.at.x + p.radius,
                                       p.at.y + p.radius};
                for (const auto& [name, r] : controls)
                    EXPECT_FALSE(badge.overlaps(r))
                        << s.name << " at " << w << "x" << h << ": the pointer lies over " << name
                        << " with the goal at " << i * 360 / 16 << " degrees";
                const Vec2 tip = p.at + p.direction * (p.radius * GoalPointer::kTipReach);
                const ScreenRect reach{std::min(badge.x0, tip.x), std::min(badge.y0, tip.y),
                                       std::max(badge.x1, tip.x), std::max(badge.y1, tip.y)};
                for (const auto& [name, r] : texts)
                    EXPECT_FALSE(reach.overlaps(r))
                        << s.name << " at " << w << "x" << h << ": the pointer covers " << name
                        << " with the goal at " << i * 360 / 16 << " degrees";
            }
            EXPECT_GT(shown, 8) << s.name << " at " << w;
        }
    }
}

// Every button and slider of the menu and of the gameplay screens is a fingertip across.
TEST_F(TouchPlay, EveryButtonAndSliderIsAFingertipAcrossOnAPhone) {
    const UiLayout phone(640, 360), sharp(1920, 1080, 3);  // the same phone at 3 pixels a point
    for (int sceneIndex : {1, 2}) {
        loadOrFail(sceneIndex);
        step();
        int seen = 0;
        for (const auto& o : scene().objects()) {
            if (!o->getComponent<Button>() && !o->getComponent<Slider>()) continue;
            ++seen;
            const ScreenRect r = phone.rectOf(*o), s = sharp.rectOf(*o);
            EXPECT_GE(std::min(r.width(), r.height()), 44.f - 1e-3f) << o->path();
            EXPECT_GE(std::min(s.width(), s.height()), 132.f - 1e-3f) << o->path();
        }
        EXPECT_GT(seen, 5) << "scene " << sceneIndex;
    }
}

}  // namespace
}  // namespace fw::test
