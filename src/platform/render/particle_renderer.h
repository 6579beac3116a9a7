#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/particle_field.h"

namespace fw {

/// What the particles are lit and fogged with, as the rest of the frame.
struct ParticleView {
    Mat4 viewProj{1.f};
    Vec3 camPos{0.f}, camRight{1, 0, 0}, camUp{0, 1, 0};
    Vec3 lightColor{1.f};
    float ambient = 0.4f;
    Vec3 fogColor{1.f};
    float farPlane = 1000;
};

/// Draws a ParticleField: every particle one instance of a camera-facing quad, shaded round in
/// the fragment shader, so each kind is one draw of a few hundred instances at most.
class ParticleRenderer {
  public:
    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    /// Needs a current GL context.
    bool init(std::string& error);
    void shutdown();
    ParticleField& field() { return field_; }
    /// Blends the drawn particles over the frame (depth tested, not written); returns the
    /// draws made.
    int draw(const ParticleView& view);
    int drawn() const { return drawn_; }

  private:
    ParticleField field_;
    std::vector<ParticleInstance> staged_;
    int drawn_ = 0;
    struct Gl;
    Gl* gl_ = nullptr;
};

}  // namespace fw
