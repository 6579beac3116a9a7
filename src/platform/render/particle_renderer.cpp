/*
 * Draws the field's visible particles as instanced quads that turn to face the camera. Each frame
 * the field is updated first; draw then gathers the kinds' lists end to end in staged_, uploads
 * them in one go and issues one instanced call for each kind that has particles. The instance
 * buffer is sized once in init, from the room the constructor reserved. init, draw with particles
 * to show, and shutdown need the GL context current.
 */
#include "platform/render/particle_renderer.h"

#include "gl_api.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_shaders.h"

namespace fw {

using namespace gl;

namespace {

// Each corner is -1 or 1 on both axes, so half the size scales it: a particle 2 metres across
// reaches 1 metre from its centre each way.
const char* const kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCamPos;
out vec2 vCorner;
out vec4 vColor;
out float vAway;
void main() {
    vec3 p = iCentreSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * (iCentreSize.w * 0.5);
    vCorner = aCorner;
    vColor = iColor;
    vAway = distance(p, uCamPos);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// uEdge: how far in from the rim a particle is solid (a soft puff near 0, a drop near 1).
const char* const kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
in float vAway;
uniform vec3 uLit;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uEdge;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(uEdge, 1.0, r));
    if (a < 0.01) discard;
    // Lit a little more on the upper side, as the sun would.
    vec3 c = vColor.rgb * uLit * (0.9 + 0.2 * vCorner.y);
    float fog = clamp((vAway - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog * fog), a);
}
)";

// Solid from the middle out to this share of the radius, by kind.
constexpr float kEdges[ParticleField::kKinds] = {0.05f, 0.0f, 0.1f, 0.55f, 0.7f};

}  // namespace

// GL names and uniform locations. A zero program means there is nothing to draw with, which draw
// checks; GL ignores uniform writes to location -1.
struct ParticleRenderer::Gl {
    GLuint program = 0, vao = 0, corners = 0, instances = 0;
    GLint viewProj = -1, camRight = -1, camUp = -1, camPos = -1, lit = -1, fogColor = -1, fog = -1,
          edge = -1;
};

// Room for every kind's full pool, 5 x 600 = 3000 instances. init sizes the GL buffer from this
// capacity, so the reserve has to come first.
ParticleRenderer::ParticleRenderer() {
    staged_.reserve(size_t(ParticleField::kKinds) * ParticleField::kPerKind);
}

// Frees only the struct that holds the names. The GL objects themselves are released by shutdown,
// which has to run before this while the context still exists.
ParticleRenderer::~ParticleRenderer() {
    delete gl_;
}

bool ParticleRenderer::init(std::string& error) {
    if (!gl_) gl_ = new Gl;
    Gl& g = *gl_;
    g.program = program(kParticleVs, kParticleFs, error);
    if (!g.program) return false;
    auto L = [&](const char* n) { return glGetUniformLocation(g.program, n); };
    g.viewProj = L("uViewProj");
    g.camRight = L("uCamRight");
    g.camUp = L("uCamUp");
    g.camPos = L("uCamPos");
    g.lit = L("uLit");
    g.fogColor = L("uFogColor");
    g.fog = L("uFog");
    g.edge = L("uEdge");
    // In triangle strip order: two lower corners, then two upper.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.corners);
    glGenBuffers(1, &g.instances);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    // The whole pool's room once, so a frame only ever writes into it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staged_.capacity() * sizeof(ParticleInstance)),
                 nullptr, GL_STREAM_DRAW);
    // A divisor of 1 steps these attributes once per particle instead of once per corner. Their
    // pointers are left to draw, since the offsets change every frame.
    for (GLuint loc = 1; loc <= 2; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::shutdown() {
    if (!gl_) return;
    Gl& g = *gl_;
    glDeleteProgram(g.program);
    glDeleteVertexArrays(1, &g.vao);
    const GLuint buffers[] = {g.corners, g.instances};
    glDeleteBuffers(2, buffers);
    // Back to zero names, so a later draw returns early and a second shutdown deletes only name 0,
    // which GL ignores.
    g = Gl{};
}

int ParticleRenderer::draw(const ParticleView& view) {
    staged_.clear();
    for (int k = 0; k < ParticleField::kKinds; ++k) {
        const auto& d = field_.drawn(EmitterKind(k));
        staged_.insert(staged_.end(), d.begin(), d.end());
    }
    // Counted before the GL check, so drawn() is right even where init failed or never ran.
    drawn_ = int(staged_.size());
    if (!gl_ || !gl_->program || staged_.empty()) return 0;
    const Gl& g = *gl_;
    glUseProgram(g.program);
    glUniformMatrix4fv(g.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(g.camRight, 1, glm::value_ptr(view.camRight));
    glUniform3fv(g.camUp, 1, glm::value_ptr(view.camUp));
    glUniform3fv(g.camPos, 1, glm::value_ptr(view.camPos));
    // Ambient fills in what the light leaves, capped at 1.2: ambient 0.4 with light 1 gives 1,
    // with light 2 gives 1.6, cut to 1.2.
    const Vec3 lit =
        glm::min(Vec3(view.ambient) + view.lightColor * (1.f - view.ambient), Vec3(1.2f));
    glUniform3fv(g.lit, 1, glm::value_ptr(lit));
    glUniform3fv(g.fogColor, 1, glm::value_ptr(view.fogColor));
    // Fog starts at three tenths of its end distance: a far plane of 1000 gives 135 to 450 metres.
    const float fogEnd = std::min(view.farPlane, 450.f);
    glUniform2f(g.fog, fogEnd * 0.3f, fogEnd);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are not sorted, so writing depth would let a near one hide those drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(staged_.size() * sizeof(ParticleInstance)),
                    staged_.data());
    int draws = 0;
    size_t first = 0;
    // Must walk the kinds in the same order as the staging loop, because first is the running
    // offset into that data.
    for (int k = 0; k < ParticleField::kKinds; ++k) {
        const size_t n = field_.drawn(EmitterKind(k)).size();
        if (n == 0) continue;
        const size_t base = first * sizeof(ParticleInstance);
        // The instanced call takes no first instance, so the pointers are moved instead: after 10
        // exhaust particles, dust starts at byte 10 x 32 = 320. The pointers take the buffer bound
        // at this moment.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, GLsizei(sizeof(ParticleInstance)),
                              reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, GLsizei(sizeof(ParticleInstance)),
                              reinterpret_cast<void*>(base + sizeof(Vec4)));
        glUniform1f(g.edge, kEdges[k]);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(n));
        ++draws;
        first += n;
    }
    glBindVertexArray(0);
    return draws;
}

}  // namespace fw
