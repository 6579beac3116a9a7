#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/vehicle/bike.h"
#include "platform/vehicle/follow_math.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/walker.h"

namespace fw {
namespace {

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
    next_ = 0;
    finished_ = reported_ = started_ = false;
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

void Autopilot::beforePhysicsStep(double) {
    if (!isLive()) return;
    GameObject& h = host();
    auto* car = h.getComponent<VehicleController>();
    auto* bike = car ? nullptr : h.getComponent<Bike>();
    auto* walker = car || bike ? nullptr : h.getComponent<Walker>();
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
        if (car) car->setAutopilotInput({0, 1, 0});
        if (bike) bike->setAutopilotInput({0, 1, 0});
        if (walker) walker->setAutopilotMove(Vec3(0.f), 0);
        return;
    }
    const Vec3 target = flat(waypoints[next_]->position());
    const float dist = glm::length(target - pos);
    const bool last = next_ + 1 == waypoints.size();
    float wanted = speed;
    if (last) wanted = std::min(wanted, 0.8f + 0.5f * std::max(0.f, dist - arriveRadius));
    const float radius = car ? car->turningRadius() : bike ? bike->turningRadius(wanted) : 0.f;

    // Follow the line from the last waypoint: aim at a point a little ahead on it, so rows
    // are driven straight whatever the heading was at the corner.
    Vec3 aim = target;
    bool atEnd = true;
    const Vec3 seg = target - segmentStart_;
    const float len = glm::length(seg);
    if (len > 1e-3f) {
        const Vec3 dir = seg / len;
        const float lookahead = std::max(walker ? 1.5f : 4.f, 1.2f * radius);
        const float along = std::clamp(glm::dot(pos - segmentStart_, dir), 0.f, len) + lookahead;
        if (along < len) {
            aim = segmentStart_ + dir * along;
            atEnd = false;
        }
    }
    const Vec3 to = aim - pos;

    if (walker) {
        walker->setAutopilotMove(to, std::clamp(wanted / std::max(walker->speed, 0.1f), 0.f, 1.f));
        return;
    }
    const Vec3 fwd = follow::yawDir(follow::yawOf(h.forward()));
    const Vec3 right(fwd.z, 0.f, -fwd.x);
    const float x = glm::dot(to, right), z = glm::dot(to, fwd);
    const float side = x >= 0 ? 1.f : -1.f;
    // A fixed point inside the turning circle cannot be reached by turning towards it.
    const bool inside = atEnd && glm::length(Vec2(x - side * radius, z)) < radius * 0.98f;
    float steer;
    if (inside) {
        steer = 0;  // get it out of the turning circle first
    } else if (z < 0) {
        steer = side;
    } else {
        const float curvature = 2 * x / std::max(x * x + z * z, 1e-4f);
        if (car)
            steer = std::atan(car->wheelBase * curvature) / glm::radians(car->maxSteerAngle);
        else
            steer = wanted * curvature / glm::radians(bike->turnRate);
        steer = std::clamp(steer, -1.f, 1.f);
    }
    wanted *= 1 - 0.4f * std::abs(steer);
    DriveCommand c = holdSpeed(car ? car->forwardSpeed() : bike->forwardSpeed(), wanted);
    c.steer = steer;
    if (car)
        car->setAutopilotInput(c);
    else
        bike->setAutopilotInput(c);
}

void Autopilot::afterPhysicsStep(double) {
    if (finished_ && !reported_) {
        reported_ = true;
        if (onFinished) onFinished();
    }
}

}  // namespace fw
