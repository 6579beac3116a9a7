#pragma once

#include <string>

#include "platform/core/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_camera.h"
#include "support/gameplay_fixture.h"

namespace fw::test {

/// A level opened through the menu, with the walker or the bike moved about between frames: a
/// move of its object is a real move for the physics layer, so zones see it arrive and leave.
class OnFootFixture : public GameplayFixture {
  protected:
    static constexpr const char* kWalker = "L3Oblects/L3Oblects3";
    static constexpr const char* kBike = "BikeLevel1/Motorbike";

    /// Puts an object on the ground at the zone's point and steps until the zone saw it.
    void moveInto(const char* who, const std::string& zone, int frames = 3) {
        put(object(who), object(zone).position(), frames);
    }
    void moveTo(const char* who, const Vec3& p, int frames = 3) {
        object(who).setPosition(p);
        step(frames);
    }
    bool animating(const std::string& path) const { return component<Animator>(path).enabled(); }
    Rigidbody& bikeBody() const { return component<Rigidbody>(kBike); }
};

}  // namespace fw::test
