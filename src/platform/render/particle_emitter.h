#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/math.h"

namespace fw {

template <class T>
class Describer;

/// What an emitter gives off; each kind moves, grows and fades in its own way and is drawn in
/// one draw of its own.
enum class EmitterKind : uint8_t {
    Exhaust,  ///< smoke from a stack, more and darker with the throttle
    Dust,     ///< kicked up behind a wheel while it rolls, most on a field
    Mist,     ///< a sprayer's fine drops
    Water,    ///< a falling stream
    Grain,    ///< a falling stream of grain
    kCount
};

inline constexpr EnumName<EmitterKind> kEmitterKinds[] = {{"exhaust", EmitterKind::Exhaust},
                                                          {"dust", EmitterKind::Dust},
                                                          {"mist", EmitterKind::Mist},
                                                          {"water", EmitterKind::Water},
                                                          {"grain", EmitterKind::Grain}};

/// Where smoke, dust, spray or water leaves a machine. Presentation only: the renderer's
/// particle field reads it and nothing in the game does, so a run without a window ignores it.
class Emitter : public Component {
  public:
    EmitterKind kind = EmitterKind::Exhaust;
    Vec3 from{0.f};                 ///< where the particles leave, in this object's frame
    Vec3 toward{0.f, 1.f, 0.f};     ///< the way they leave, in this object's frame
    float rate = 20;                ///< particles a second at full strength
    GameObject* onWhile = nullptr;  ///< gives off only while this object is live; none: always

    static void describe(Describer<Emitter>& d);
};

}  // namespace fw
