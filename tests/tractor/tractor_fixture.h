#pragma once

#include <string>

#include "cutscenes/CutSceneController.h"
#include "platform/core/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"
#include "support/gameplay_fixture.h"
#include "tractor/playerScript.h"

namespace fw::test {

/// A level opened through the menu, with the chosen tractor moved about between frames: a move
/// of its object is a real move for the physics layer, so zones and stations see it arrive.
class TractorFixture : public GameplayFixture {
  protected:
    playerScript& script() const { return *playerScript::Instance.get(); }
    GameObject& tractor() const { return script().object(); }
    Rigidbody& body() const { return *tractor().getComponent<Rigidbody>(); }
    float fill() const { return script().Fillbar->fillAmount(); }

    /// Puts the tractor on the ground at a world point, then lets physics see it.
    void moveTo(const Vec3& p, int frames = 3) { put(tractor(), p, frames); }
    void moveTo(const std::string& path, int frames = 3) {
        moveTo(object(path).position(), frames);
    }
    std::string zone(int level) const {
        return "Levels/Level" + std::to_string(level) + "/WorkField/effecton";
    }
    /// Off the field, beside the road: inside no zone.
    Vec3 offField(int level) const {
        return object("StartPoints/Start" + std::to_string(level)).position() + Vec3(-8, 0, 0);
    }
};

}  // namespace fw::test
