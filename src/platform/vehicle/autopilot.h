#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace fw {

template <class T>
class Describer;
class Bike;
class VehicleController;
class Walker;
struct DriveCommand;

/// Drives a VehicleController, Bike or Walker (on `vehicle`, default this object) through
/// `waypoints` in order at a steady `speed`, while it is live. It drives as a player does: it
/// only holds the input axes ("throttle", "brake", "steer"; "moveX" and "moveY" against the
/// camera's heading for the walker), and the mover takes them as it takes the keyboard's, so
/// nothing moves while that mover's controls are down. Switched off, it lets go of them. A waypoint
/// counts as reached within `arriveRadius` on the ground plane, or once passed close by along the
/// way to it. After the last one it reports (finished(), onFinished) and holds the brake. It slows
/// down towards the last waypoint, so it can be put inside a solid station to drive up to it.
///
/// It follows the straight line from one waypoint to the next (from its start to the first),
/// steering by pure pursuit of a point a little ahead on that line, so rows of a field are
/// driven straight. A waypoint inside the turning circle is first left behind on a straight
/// line and then turned to, so any waypoint is reached eventually. Held up by something short
/// of a waypoint, it backs off for a moment and tries again.
class Autopilot : public Component, public PhysicsStepListener {
  public:
    std::vector<GameObject*> waypoints;
    float speed = 4.f;  // m/s
    float arriveRadius = 2.f;
    GameObject* vehicle = nullptr;
    std::function<void()> onFinished;  // called once, after the physics step it finished in

    Autopilot();
    ~Autopilot() override;

    /// A new route, driven from the start.
    void setWaypoints(std::vector<GameObject*> points);
    bool finished() const { return finished_; }
    /// The index of the waypoint being driven to.
    size_t nextWaypoint() const { return next_; }
    /// How many routes were given so far (a recorder tells a route given again from the same).
    size_t routesGiven() const { return routesGiven_; }

    static void describe(Describer<Autopilot>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;
    void beforePhysicsStep(double dt) override;
    void afterPhysicsStep(double dt) override;

  private:
    void setUp();
    GameObject& host() { return vehicle ? *vehicle : object(); }
    struct Movers {
        const GameObject* host = nullptr;
        uint64_t stamp = 0;  // the scene's component stamp they were looked up at
        VehicleController* car = nullptr;
        Bike* bike = nullptr;
        Walker* walker = nullptr;
    };
    /// What moves the host, asked every step: looked up again only when the host or its
    /// scene's components changed.
    const Movers& movers();
    void advance(const Vec3& pos);
    void press(const DriveCommand& c, float moveX, float moveY);
    void release();
    bool backingOff(const DriveCommand& c, float speed, float dist, float dt);
    Vec3 aimPoint(const Vec3& pos, const Vec3& target, float lookahead, bool& atEnd) const;
    void walk(const Walker& walker, const Vec3& to, float wanted);
    float cornerSpeed(const VehicleController& car, const Vec3& target, float dist) const;
    /// The steer towards `to`: for a car, a share of its lock at a standstill.
    float steerTowards(const GameObject& h, const Vec3& to, bool atEnd, float radius, float wanted,
                       const VehicleController* car, const Bike* bike) const;

    PhysicsWorld* world_ = nullptr;
    size_t next_ = 0;
    bool finished_ = false;
    bool reported_ = false;
    bool started_ = false;
    Vec3 segmentStart_{0.f};
    bool warned_ = false;
    bool holding_ = false;
    size_t routesGiven_ = 0;
    float stuck_ = 0;     // seconds pushing without moving
    float backLeft_ = 0;  // seconds of backing off still to go
    float backSteer_ = 0;
    Movers movers_;
};

}  // namespace fw
