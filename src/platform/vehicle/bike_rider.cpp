#include "platform/vehicle/bike_rider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/render/bike_meshes.h"

// Every limb is a chain of two parts hung from its joint along their own -Y: the first turned so
// it points from the joint to the middle joint, the second from there to the target, both with
// their +Z towards the side the middle joint bends to. All of it is in the rig object's frame,
// which is the bike's own at rest (BikeLean leans the whole rig).

namespace fw {

namespace {

// The turn that takes a part's -Y along `along`, its +Z as near `bend` as it can.
Quat boneTurn(const Vec3& along, const Vec3& bend) {
    const Vec3 y = -glm::normalize(along);
    Vec3 z = bend - glm::dot(bend, y) * y;
    z = glm::length(z) > 1e-5f ? glm::normalize(z) : glm::normalize(glm::cross(Vec3(1, 0, 0), y));
    const Vec3 x = glm::cross(y, z);
    return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

void BikeRider::describe(Describer<BikeRider>& d) {
    d.field("headTurn", &BikeRider::headTurn);
}

void BikeRider::awake() {
    GameObject& o = object();
    torso_ = o.findChild("Torso");
    head_ = o.findChild("Head");
    const char* arms[] = {"ArmL", "ArmR"};
    const char* legs[] = {"LegL", "LegR"};
    for (size_t i = 0; i < 2; ++i) {
        Limb& a = arms_[i];
        a.root = o.findChild(arms[i]);
        a.middle = a.root ? a.root->findChild("Forearm") : nullptr;
        a.end = a.middle ? a.middle->findChild("Hand") : nullptr;
        Limb& l = legs_[i];
        l.root = o.findChild(legs[i]);
        l.middle = l.root ? l.root->findChild("Shin") : nullptr;
        l.end = l.middle ? l.middle->findChild("Foot") : nullptr;
    }
    pose(0, 0);
}

void BikeRider::pose(float steerDegrees, float leanDegrees) {
    if (torso_) torso_->setLocalPosition(Vec3(0.f));
    if (head_) {
        head_->setLocalPosition(bike::kNeck);
        head_->setLocalRotation(
            glm::angleAxis(glm::radians(headTurn * leanDegrees), Vec3(0, 1, 0)));
    }
    for (size_t i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.f : 1.f;
        // Elbows out and down, knees forward and a little out.
        reach(arms_[i], bike::mirrored(bike::kShoulder, side),
              bike::steered(bike::mirrored(bike::kGrip, side), steerDegrees), bike::kUpperArm,
              bike::kForearm, Vec3(side, -0.6f, -0.3f));
        reach(legs_[i], bike::mirrored(bike::kHip, side), bike::mirrored(bike::kPeg, side),
              bike::kThigh, bike::kShin, Vec3(0.3f * side, 0, 1));
    }
}

// Two-bone IK: the middle joint where both lengths meet, on the side of `bend`; a target out of
// reach is reached for with the limb straight.
void BikeRider::reach(const Limb& limb, const Vec3& from, const Vec3& to, float first, float second,
                      const Vec3& bend) {
    if (!limb.root || !limb.middle) return;
    const Vec3 span = to - from;
    const float d =
        std::clamp(glm::length(span), std::abs(first - second) + 1e-4f, first + second - 1e-4f);
    const Vec3 u = glm::normalize(span);
    const float c = (first * first + d * d - second * second) / (2 * first * d);
    const Vec3 side = glm::normalize(bend - glm::dot(bend, u) * u);
    const Vec3 middle = from + u * first * c + side * first * std::sqrt(std::max(0.f, 1 - c * c));
    const Quat q1 = boneTurn(middle - from, bend), q2 = boneTurn(from + u * d - middle, bend);
    limb.root->setLocalPosition(from);
    limb.root->setLocalRotation(q1);
    limb.middle->setLocalPosition({0, -first, 0});
    limb.middle->setLocalRotation(glm::inverse(q1) * q2);
    if (limb.end) limb.end->setLocalPosition({0, -second, 0});
}

}  // namespace fw
