#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/script.h"
#include "platform/render/component_lists.h"

namespace fw {

template <class T>
class Describer;
class AudioSource;
class FieldSurface;
class VehicleController;

/// What a machine's sound answers.
enum class MachineSoundKind : uint8_t {
    Drum,  ///< a header's marker moving into standing crop
    Soil,  ///< the driven machine rolling on a field, louder with speed
    Road,  ///< the driven machine rolling off the fields, louder with speed
    Door,  ///< one of `machines` switched on or off: a person boards or gets down
};

inline constexpr EnumName<MachineSoundKind> kMachineSoundKinds[] = {
    {"drum", MachineSoundKind::Drum},
    {"soil", MachineSoundKind::Soil},
    {"road", MachineSoundKind::Road},
    {"door", MachineSoundKind::Door}};

/// Plays the sound on its object while what it answers goes on (a looping clip) or when it
/// happens (a one-shot). Presentation only: nothing in the game reads it.
class MachineSound : public Script {
  public:
    MachineSoundKind kind = MachineSoundKind::Drum;
    std::vector<GameObject*> machines;  ///< headers (drum), vehicles (tyres) or people (door)
    AudioSource* volumeOf = nullptr;    ///< sounds at this source's volume: the effects setting

    void lateUpdate() override;
    static void describe(Describer<MachineSound>& d);

  private:
    bool cutting() const;
    /// The share of full rolling loudness the driven machine makes on this kind's ground.
    float rolling() const;
    bool doorMoved();

    void lookUp();

    // A machine with its own vehicle and the one it is part of (a header's harvester); looked
    // up again only when a component joins the scene.
    struct Machine {
        const GameObject* object;
        const VehicleController* own;
        const VehicleController* carrier;
    };
    uint64_t stamp_ = 0;
    AudioSource* source_ = nullptr;
    std::vector<Machine> found_;
    ComponentLists<FieldSurface> fields_;
    std::vector<bool> present_;  // by machine, last frame
    bool seen_ = false;          // present_ holds a frame
    double heldUntil_ = -1;      // the drum runs on this long after the last cut
};

void registerMachineSoundComponents();

}  // namespace fw
