#pragma once

// Presentation only: the smoke, dust, spray and water the scene's emitters give off, kept in a
// fixed pool per kind and moved once a drawn frame by the renderer. Nothing here is read back by
// the game, and a run without a window never makes one, so the game plays the same with it.
//
// Each frame: particles age, move and die; then every live emitter that may be on screen gives
// off as many as its rate times its strength owes (carried over between frames), its strength
// coming from the machine it sits on (the throttle for a stack, the ground speed for a wheel).
// A full pool gives off nothing more until some die. Nothing is allocated frame by frame.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/component_lists.h"
#include "platform/render/particle_emitter.h"

namespace fw {

class Frustum;
class FieldSurface;
class Scene;

/// One particle as drawn: centre and size (metres across), colour with its alpha.
struct ParticleInstance {
    Vec4 centreSize{0.f};
    Vec4 color{0.f};
};

class ParticleField {
  public:
    static constexpr int kKinds = int(EmitterKind::kCount);
    static constexpr int kPerKind = 600;

    ParticleField();

    /// Moves the field on to game time `now` for `scene`; a new scene or time running back
    /// starts it empty. Emitters `sight` cannot see give off nothing, and what it cannot see is
    /// not among the drawn.
    void update(const Scene& scene, double now, const Frustum& sight);
    /// Particles alive of a kind, seen or not.
    int alive(EmitterKind k) const { return pools_[size_t(k)].count; }
    /// Those of a kind to draw this frame.
    const std::vector<ParticleInstance>& drawn(EmitterKind k) const {
        return pools_[size_t(k)].drawn;
    }
    /// How strongly an emitter gives off now, 0 to 1, and how big its particles grow (1 at
    /// rest), for a ground speed in m/s.
    struct Strength {
        float share = 0;
        float grow = 1;
    };
    Strength strengthOf(const Emitter& e, const Vec3& at, float groundSpeed) const;

  private:
    struct Particle {
        Vec3 pos{0.f}, vel{0.f};
        float age = 0, life = 1, grow = 1, alpha = 1;
    };
    struct Pool {
        std::vector<Particle> items;  // the first `count` are alive
        int count = 0;
        std::vector<ParticleInstance> drawn;
    };
    struct Source {
        const Emitter* emitter = nullptr;
        Vec3 last{0.f};
        bool placed = false;
        float owed = 0;
    };

    void reset();
    void age(Pool& pool, EmitterKind kind, float dt);
    void emit(Source& s, float dt, const Frustum& sight);
    void spawn(EmitterKind kind, const Vec3& at, const Vec3& dir, const Strength& st);
    float random();  // 0 to 1

    std::array<Pool, kKinds> pools_;
    ComponentLists<Emitter, FieldSurface> lists_;
    std::vector<Source> sources_;
    uint64_t sceneSerial_ = 0, stamp_ = 0;
    double last_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace fw
