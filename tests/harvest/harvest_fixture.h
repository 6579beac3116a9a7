#pragma once

#include <string>

#include "harvest/Harvesting.h"
#include "platform/core/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_camera.h"
#include "support/gameplay_fixture.h"

namespace fw::test {

/// A level opened through the menu, with a vehicle moved about between frames: a move of its
/// object is a real move for the physics layer, so zones and patches see it arrive.
class HarvestFixture : public GameplayFixture {
  protected:
    Harvesting& harvesting() const { return *Harvesting::Intance.get(); }
    GameObject& harvester() const { return harvesting().object(); }
    Rigidbody& body() const { return *harvester().getComponent<Rigidbody>(); }
    float fill() const { return harvesting().Fillbar->fillAmount(); }
    bool reelTurning() const {
        return harvesting().WheelRoundsycle->getComponent<Animator>()->enabled();
    }

    void moveTo(const Vec3& p, int frames = 3) { put(harvester(), p, frames); }
    void moveTo(const std::string& path, int frames = 3) {
        moveTo(object(path).position(), frames);
    }
    std::string wheat(int i) const { return "Levels/Level8/WheatPlants/Wheat" + std::to_string(i); }
    /// Level 8's start on the road, inside no zone.
    Vec3 road() const { return object("L8poss").position(); }
};

}  // namespace fw::test
