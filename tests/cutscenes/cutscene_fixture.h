#pragma once

#include <string>

#include "cutscenes/CutSceneController.h"
#include "platform/core/animator.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"
#include "support/gameplay_fixture.h"

namespace fw::test {

/// The real gameplay scene, counted in frames from its load: frame 1 is the one in which the
/// start steps run, so a wait of s seconds begun there ends in frame 1 + round(s * 60).
class CutSceneFixture : public GameplayFixture {
  protected:
    void open(int level, int vehicle) {
        openLevel(level, vehicle);
        frame_ = 0;
    }
    /// Steps until `frame` frames of the gameplay scene have run.
    void toFrame(int frame) {
        if (frame > frame_) step(frame - frame_);
        frame_ = std::max(frame_, frame);
    }
    int frame() const { return frame_; }
    static int frames(double seconds) { return int(std::llround(seconds * 60)); }

    CutSceneController& director() const { return component<CutSceneController>("CutScenes"); }
    fw::VehicleCamera& chase() const { return component<fw::VehicleCamera>("VehicleCamera"); }
    bool active(const std::string& path) const { return object(path).activeSelf(); }

    /// The live camera with the highest priority: the one the player sees through.
    std::string viewCamera() const {
        const Camera* best = nullptr;
        for (const auto& o : scene().objects())
            if (auto* c = o->getComponent<Camera>(); c && c->isLive())
                if (!best || c->priority > best->priority) best = c;
        return best ? best->object().path() : std::string();
    }

  private:
    int frame_ = 0;
};

}  // namespace fw::test
