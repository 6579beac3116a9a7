// How the tractors and the harvester answer the player's hands. Keys, the gamepad stick and the
// on-screen controls go in through the window's input, as in play; what is asserted is read
// from the vehicle itself (its front wheels, heading, speed and place), out on open ground in
// the game's own scene, far from every level.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/window_input.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/gameplay_fixture.h"

namespace fw::test {
namespace {

constexpr float kFullLock = 35.f;         // degrees at the front wheels, at a crawl
constexpr float kTopSpeed = 25.f / 3.6f;  // m/s

struct Driven {
    int level;
    int vehicle;
    const char* path;
};
// Every tractor, and the harvester that level 8 gives the player.
const Driven kEveryVehicle[] = {{2, 0, "Tractors/Tractor1"},
                                {2, 1, "Tractors/Tractor2"},
                                {2, 2, "Tractors/Tractor3"},
                                {2, 3, "Tractors/Tractor4"},
                                {8, 0, "Harvester"}};

float wrapDegrees(float a) {
    return std::remainder(a, 360.f);
}

class Handling : public GameplayFixture {
  protected:
    // Opens the level, waits for the driving controls and takes the vehicle out to open
    // ground, where it settles on its wheels.
    VehicleController& drive(const Driven& d, const Vec3& at = Vec3(0.f, 0.f, 1000.f)) {
        openLevel(d.level, d.vehicle);
        EXPECT_GT(stepUntil([&] { return live("VehicleControls"); }, framesFor(30)), 0);
        vehicle_ = &object(d.path);
        put(*vehicle_, at, 0);
        frames(framesFor(2));
        return component<VehicleController>(d.path);
    }
    // Frames with the hands as they are now, fed to the game as the window feeds them.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            hands.apply(engine.input());
            step();
        }
    }
    void seconds(double s) { frames(framesFor(s)); }
    void keys(std::initializer_list<SDL_Scancode> codes, bool down) {
        for (SDL_Scancode c : codes) hands.key(c, down);
    }
    // The vehicle's heading, degrees, positive turning right.
    float heading() const {
        return glm::degrees(std::atan2(vehicle_->forward().x, vehicle_->forward().z));
    }
    // Over the ground: the body's velocity also carries the suspension's work.
    float speed() const {
        const Vec3 v = vehicle_->getComponent<Rigidbody>()->velocity();
        return glm::length(Vec2(v.x, v.z));
    }
    // Holds the brake until it stands, and lets go.
    void stop() {
        keys({SDL_SCANCODE_SPACE}, true);
        seconds(3);
        keys({SDL_SCANCODE_SPACE}, false);
        frames(1);
    }
    // Heading turned and way driven over `s` seconds, with the hands as they are.
    struct Way {
        float turned = 0, metres = 0;
    };
    Way over(double s) {
        Way w;
        float last = heading();
        Vec3 at = vehicle_->position();
        for (int i = 0; i < framesFor(s); ++i) {
            frames(1);
            w.turned += wrapDegrees(heading() - last);
            w.metres += glm::length(vehicle_->position() - at);
            last = heading();
            at = vehicle_->position();
        }
        return w;
    }

    app::WindowInput hands;

  private:
    GameObject* vehicle_ = nullptr;
};

// A key or an on-screen button is eased in, so a tap is a touch of lock and a held key reaches
// full lock after more than half a second; letting go brings the wheels back within 0.4 s.
TEST_F(Handling, ASteerKeyTurnsTheWheelsInGraduallyAndLettingGoCentresThem) {
    VehicleController& car = drive(kEveryVehicle[0]);
    struct Source {
        const char* name;
        std::function<void(bool)> hold;
    };
    const Source sources[] = {
        {"D", [&](bool down) { keys({SDL_SCANCODE_D}, down); }},
        {"Right", [&](bool down) { keys({SDL_SCANCODE_RIGHT}, down); }},
        {"right button", [&](bool down) { hands.setTouch({.buttonSteer = down ? 1.f : 0.f}); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        s.hold(true);
        frames(framesFor(0.1));
        EXPECT_GT(car.wheelAngle(), 0.f);
        EXPECT_LT(car.wheelAngle(), 0.25f * kFullLock);  // a tap is a touch
        int toLock = framesFor(0.1);
        while (car.wheelAngle() < 0.99f * kFullLock && toLock < framesFor(2)) {
            frames(1);
            ++toLock;
        }
        EXPECT_GE(toLock, framesFor(0.5));
        EXPECT_LE(toLock, framesFor(0.8));
        s.hold(false);
        int toCentre = 0;
        while (car.wheelAngle() > 0.01f && toCentre < framesFor(2)) {
            frames(1);
            ++toCentre;
        }
        EXPECT_LE(toCentre, framesFor(0.4));
        EXPECT_GT(toCentre, framesFor(0.2));  // not snapped straight either
    }
}

// The stick and the on-screen wheel turn the wheels as far as they are held, straight away.
TEST_F(Handling, TheStickAndTheWheelTurnTheWheelsAsFarAsTheyAreHeldAtOnce) {
    VehicleController& car = drive(kEveryVehicle[1]);
    struct Case {
        const char* name;
        float share;  // of full lock, positive right
        std::function<void(float)> hold;
    };
    auto stick = [&](float v) {
        hands.controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, Sint16(std::lround(v * 32767)));
    };
    auto wheel = [&](float v) { hands.setTouch({.wheelSteer = v}); };
    const Case cases[] = {{"half stick right", 0.5f, stick},
                          {"full stick left", -1.f, stick},
                          {"a quarter of the stick left", -0.25f, stick},
                          {"wheel half right", 0.5f, wheel},
                          {"wheel full right", 1.f, wheel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hold(c.share);
        frames(2);
        EXPECT_NEAR(car.wheelAngle(), c.share * kFullLock, 0.5f);
        c.hold(0);
        frames(2);
        EXPECT_NEAR(car.wheelAngle(), 0.f, 0.01f);
    }
}

// Full throttle reaches the top speed; there a held steer key turns a wide circle that a
// person can steer by, and a tap hardly moves the heading: a line is held with small taps.
TEST_F(Handling, AtFullSpeedALineCanBeHeldAndFullLockTurnsAWideCircle) {
    VehicleController& car = drive(kEveryVehicle[2]);
    keys({SDL_SCANCODE_W}, true);
    seconds(6);
    EXPECT_NEAR(car.forwardSpeed(), kTopSpeed, 0.2f);

    const float before = heading();
    keys({SDL_SCANCODE_D}, true);
    seconds(0.1);
    keys({SDL_SCANCODE_D}, false);
    seconds(2);
    EXPECT_GT(wrapDegrees(heading() - before), 0.f);
    EXPECT_LT(wrapDegrees(heading() - before), 1.5f);

    keys({SDL_SCANCODE_D}, true);
    seconds(3);
    const Way w = over(2);
    const float rate = w.turned / 2, across = 2 * speed() / glm::radians(rate);
    EXPECT_LE(rate, 38.f);    // degrees a second
    EXPECT_GE(rate, 25.f);    // still a turn
    EXPECT_GE(across, 18.f);  // metres
    EXPECT_GT(speed(), 0.9f * kTopSpeed);
}

// At field-work speed (a work zone holds the tractor back) the full lock turns as tight as ever,
// so the headland turns between passes are still there.
TEST_F(Handling, AtFieldWorkSpeedFullLockStillTurnsTight) {
    VehicleController& car = drive(kEveryVehicle[3]);
    put(object(kEveryVehicle[3].path), object("Levels/Level2/WorkField/effecton").position(), 0);
    keys({SDL_SCANCODE_W, SDL_SCANCODE_A}, true);
    seconds(3);
    EXPECT_LT(car.forwardSpeed(), 2.f);
    EXPECT_NEAR(car.wheelAngle(), -kFullLock, 0.01f);
    const Way w = over(2);
    EXPECT_LE(2 * speed() / glm::radians(std::abs(w.turned) / 2), 7.f);  // metres across
    EXPECT_LT(w.turned, 0.f);
}

// Throttle and a steer key held together from a standstill drive every vehicle off in a turn.
TEST_F(Handling, ThrottleAndFullSteerFromRestDriveEveryVehicleOff) {
    struct Keys {
        SDL_Scancode throttle, steer;
        float side;  // +1 right
    };
    const Keys pairs[] = {{SDL_SCANCODE_W, SDL_SCANCODE_D, 1.f},
                          {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, 1.f},
                          {SDL_SCANCODE_W, SDL_SCANCODE_A, -1.f},
                          {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, -1.f}};
    for (const Driven& d : kEveryVehicle) {
        SCOPED_TRACE(d.path);
        drive(d);
        for (const Keys& k : pairs) {
            SCOPED_TRACE(std::string(SDL_GetScancodeName(k.throttle)) + "+" +
                         SDL_GetScancodeName(k.steer));
            ASSERT_LT(speed(), 0.05f) << "not from rest";
            keys({k.throttle, k.steer}, true);
            const Way w = over(3);
            keys({k.throttle, k.steer}, false);
            EXPECT_GT(w.metres, 5.f);
            EXPECT_GT(w.turned * k.side, 45.f);
            stop();
        }
    }
}

}  // namespace
}  // namespace fw::test
