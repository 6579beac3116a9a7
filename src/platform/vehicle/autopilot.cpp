#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/vehicle/bike.h"
#include "platform/vehicle/follow_math.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/walker.h"

namespace fw {
namespace {

constexpr float kCrawl = 1.5f;  // m/s: a car still rolls on a full-lock turn

Vec3 flat(const Vec3& v) {
    return {v.x, 0.f, v.z};
}

/// Throttle and brake that hold a speed.
DriveCommand holdSpeed(float current, float wanted) {
    const float err = wanted - current;
    if (err > 0) return {std::clamp(0.2f + err, 0.f, 1.f), 0, 0};
    if (err < -0.7f) return {0, std::clamp(-err * 0.3f, 0.f, 1.f), 0};
    return {};
}

}  // namespace

Autopilot::Autopilot() {
    physicsOrder = -10;
}

Autopilot::~Autopilot() {
    if (world_) world_->removeListener(*this);
}

void Autopilot::describe(Describer<Autopilot>& d) {
    d.field("waypoints", &Autopilot::waypoints)
        .field("speed", &Autopilot::speed)
        .field("arriveRadius", &Autopilot::arriveRadius)
        .field("vehicle", &Autopilot::vehicle);
}

void Autopilot::onLoaded() {
    setUp();
}
void Autopilot::onEnable() {
    setUp();
}

void Autopilot::setUp() {
    if (world_) return;
    world_ = &scene().system<PhysicsWorld>();
    world_->addListener(*this);
}

void Autopilot::setWaypoints(std::vector<GameObject*> points) {
    waypoints = std::move(points);
    ++routesGiven_;
    next_ = 0;
    finished_ = reported_ = started_ = false;
    stuck_ = backLeft_ = 0;
}

void Autopilot::advance(const Vec3& pos) {
    while (next_ < waypoints.size()) {
        const GameObject* wp = waypoints[next_];
        if (!wp) {
            ++next_;
            continue;
        }
        const Vec3 target = flat(wp->position());
        bool reached = glm::length(target - pos) < arriveRadius;
        const Vec3 seg = target - segmentStart_;
        const float len = glm::length(seg);
        if (!reached && len > 1e-3f) {
            // Passed it on the way: beyond it along the segment, and not far off the line.
            const Vec3 dir = seg / len;
            const Vec3 rel = pos - segmentStart_;
            const float along = glm::dot(rel, dir);
            const float lateral = glm::length(rel - dir * along);
            reached = along > len && lateral < arriveRadius * 1.5f;
        }
        if (!reached) return;
        segmentStart_ = target;
        ++next_;
    }
}

void Autopilot::onDisable() {
    release();
}

// Hands off the controls, as a player lets go of the keys.
void Autopilot::release() {
    if (!holding_) return;
    holding_ = false;
    Input& in = engine().input();
    for (const InputName* a :
         {&axes::kThrottle, &axes::kBrake, &axes::kSteer, &axes::kMoveX, &axes::kMoveY})
        in.setAxis(*a, 0);
}

void Autopilot::press(const DriveCommand& c, float moveX, float moveY) {
    holding_ = true;
    Input& in = engine().input();
    in.setAxis(axes::kThrottle, c.throttle);
    in.setAxis(axes::kBrake, c.brake);
    in.setAxis(axes::kSteer, c.steer);
    in.setAxis(axes::kMoveX, moveX);
    in.setAxis(axes::kMoveY, moveY);
}

const Autopilot::Movers& Autopilot::movers() {
    GameObject& h = host();
    const uint64_t stamp = h.scene().componentStamp();
    if (movers_.host == &h && movers_.stamp == stamp) return movers_;
    Movers& m = movers_;
    m.host = &h;
    m.stamp = stamp;
    m.car = h.getComponent<VehicleController>();
    m.bike = m.car ? nullptr : h.getComponent<Bike>();
    m.walker = m.car || m.bike ? nullptr : h.getComponent<Walker>();
    return m;
}

void Autopilot::beforePhysicsStep(double dt) {
    if (!isLive()) return;
    GameObject& h = host();
    const Movers& m = movers();
    VehicleController* car = m.car;
    Bike* bike = m.bike;
    Walker* walker = m.walker;
    if (!car && !bike && !walker) {
        if (!warned_) warnMissing("VehicleController, Bike or Walker to drive");
        warned_ = true;
        return;
    }
    const Vec3 pos = flat(h.position());
    if (!started_) {
        started_ = true;
        segmentStart_ = pos;
    }
    advance(pos);
    if (next_ >= waypoints.size()) {
        finished_ = true;
        press({0, walker ? 0.f : 1.f, 0}, 0, 0);  // foot on the brake, or hands off the stick
        return;
    }
    const Vec3 target = flat(waypoints[next_]->position());
    const float dist = glm::length(target - pos);
    const bool last = next_ + 1 == waypoints.size();
    float wanted = speed;
    if (last) wanted = std::min(wanted, 0.8f + 0.5f * std::max(0.f, dist - arriveRadius));
    const float v = car ? car->forwardSpeed() : bike ? bike->forwardSpeed() : 0.f;
    // A car's lock narrows with speed: it looks as far ahead as it turns now, and a point is
    // out of reach only inside the circle it can turn once slowed to a crawl.
    const float radius = car ? car->turningRadius(v) : bike ? bike->turningRadius(wanted) : 0.f;
    const float tightest = car ? car->turningRadius(kCrawl) : radius;
    bool atEnd = true;
    const Vec3 to =
        aimPoint(pos, target, std::max(walker ? 1.5f : 4.f, 1.2f * radius), atEnd) - pos;
    if (walker) {
        walk(*walker, to, wanted);
        return;
    }
    float steer = steerTowards(h, to, atEnd, tightest, wanted, car, bike);
    if (car) {
        // Slow to a speed that still has the lock the bend needs, as a driver brakes for it.
        const float need = std::abs(steer) * car->maxSteerAngle;
        wanted = std::min(
            {wanted, std::max(kCrawl, car->speedForLock(need)), cornerSpeed(*car, target, dist)});
        steer = std::clamp(steer * car->maxSteerAngle / car->steerLock(v), -1.f, 1.f);
    }
    wanted *= 1 - 0.4f * std::abs(steer);
    DriveCommand c = holdSpeed(v, wanted);
    c.steer = steer;
    if (backingOff(c, v, dist, float(dt))) c = {-1, 0, backSteer_};
    press(c, 0, 0);
}

// A sharp corner at the coming waypoint is taken near full lock, which the car only has
// slowly: ease off in time to reach it at that speed, as a driver slows for the headland.
float Autopilot::cornerSpeed(const VehicleController& car, const Vec3& target, float dist) const {
    constexpr float kSharp = 1.f;     // radians of change of direction
    constexpr float kEaseOff = 2.5f;  // m/s², well within the brakes
    if (next_ + 1 >= waypoints.size() || !waypoints[next_ + 1]) return car.topSpeed / 3.6f;
    const Vec3 in = target - segmentStart_, out = flat(waypoints[next_ + 1]->position()) - target;
    if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) return car.topSpeed / 3.6f;
    const float turn =
        std::acos(std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.f, 1.f));
    if (turn < kSharp) return car.topSpeed / 3.6f;
    const float corner = std::max(kCrawl, car.speedForLock(0.8f * car.maxSteerAngle));
    return std::sqrt(corner * corner + 2 * kEaseOff * std::max(0.f, dist - arriveRadius));
}

// Pushing against something short of the goal (a solid goal stops it at its face): back off
// for a while with the wheels as they are, which swings the nose the other way, as a driver
// does.
bool Autopilot::backingOff(const DriveCommand& c, float speed, float dist, float dt) {
    constexpr float kStuckAfter = 1.5f, kBackFor = 2.5f, kAtGoal = 5.f;
    if (backLeft_ > 0) {
        backLeft_ -= dt;
        return true;
    }
    stuck_ = c.throttle > 0.3f && std::abs(speed) < 0.2f && dist > kAtGoal ? stuck_ + dt : 0.f;
    if (stuck_ < kStuckAfter) return false;
    stuck_ = 0;
    backLeft_ = kBackFor;
    backSteer_ = c.steer;
    return true;
}

// Follow the line from the last waypoint: aim at a point a little ahead on it, so rows are
// driven straight whatever the heading was at the corner.
Vec3 Autopilot::aimPoint(const Vec3& pos, const Vec3& target, float lookahead, bool& atEnd) const {
    atEnd = true;
    const Vec3 seg = target - segmentStart_;
    const float len = glm::length(seg);
    if (len <= 1e-3f) return target;
    const Vec3 dir = seg / len;
    const float along = std::clamp(glm::dot(pos - segmentStart_, dir), 0.f, len) + lookahead;
    if (along >= len) return target;
    atEnd = false;
    return segmentStart_ + dir * along;
}

// The stick as the player holds it: forward is where the camera looks.
void Autopilot::walk(const Walker& walker, const Vec3& to, float wanted) {
    const float len = glm::length(to);
    const float amount = std::clamp(wanted / std::max(walker.speed, 0.1f), 0.f, 1.f);
    if (len < 1e-4f) {
        press({}, 0, 0);
        return;
    }
    const Vec3 fwd = follow::yawDir(walker.viewYaw());
    const Vec3 right(fwd.z, 0.f, -fwd.x);
    const Vec3 d = to / len * amount;
    press({}, glm::dot(d, right), glm::dot(d, fwd));
}

float Autopilot::steerTowards(const GameObject& h, const Vec3& to, bool atEnd, float radius,
                              float wanted, const VehicleController* car, const Bike* bike) const {
    const Vec3 fwd = follow::yawDir(follow::yawOf(h.forward()));
    const Vec3 right(fwd.z, 0.f, -fwd.x);
    const float x = glm::dot(to, right), z = glm::dot(to, fwd);
    const float side = x >= 0 ? 1.f : -1.f;
    // A fixed point inside the turning circle cannot be reached by turning towards it: get it
    // out of the circle first.
    if (atEnd && glm::length(Vec2(x - side * radius, z)) < radius * 0.98f) return 0;
    if (z < 0) return side;
    const float curvature = 2 * x / std::max(x * x + z * z, 1e-4f);
    const float steer =
        car ? std::atan(car->axleDistance() * curvature) / glm::radians(car->maxSteerAngle)
            : wanted * curvature / glm::radians(bike->turnRate);
    return std::clamp(steer, -1.f, 1.f);
}

void Autopilot::afterPhysicsStep(double) {
    if (finished_ && !reported_) {
        reported_ = true;
        if (onFinished) onFinished();
    }
}

}  // namespace fw
