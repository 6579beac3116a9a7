#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;
class AudioSource;
class VehicleController;

/// What an engine sounds like at a share of its top speed and of its throttle (both 0 to 1):
/// the clip's speed (1 as made) and the share of the volume setting it is heard at.
struct EngineTone {
    float pitch = 1;
    float loudness = 1;
};
EngineTone engineTone(float speedShare, float throttle);

/// Makes the engine sound on its object follow the machine being driven: the first of
/// `machines` that is live, its revs rising with its speed and the throttle held, louder
/// under load; eased, as revs do not jump. Presentation only: the sound's volume setting, its
/// playing and its stopping stay the scripts' own.
class EngineNote : public Script {
  public:
    std::vector<GameObject*> machines;  ///< whose engine it is: the first live one is heard

    void lateUpdate() override;
    static void describe(Describer<EngineNote>& d);

  private:
    void lookUp();

    EngineTone now_ = engineTone(0, 0);
    // Looked up again only when a component joins the scene.
    uint64_t stamp_ = 0;
    AudioSource* source_ = nullptr;
    std::vector<std::pair<const GameObject*, const VehicleController*>> vehicles_;
};

void registerEngineNoteComponents();

}  // namespace fw
