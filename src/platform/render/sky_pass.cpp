#include "platform/render/sky_pass.h"

#include "gl_api.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_shaders.h"

namespace fw {

bool SkyPass::init(std::string& error) {
    program_ = gl::program(gl::kSkyVs, gl::kSkyFs, error);
    if (!program_) return false;
    auto L = [&](const char* n) { return glGetUniformLocation(program_, n); };
    invViewProj_ = L("uInvViewProj");
    zenith_ = L("uZenith");
    horizon_ = L("uHorizon");
    toSun_ = L("uToSun");
    sunColor_ = L("uSunColor");
    time_ = L("uTime");
    // The triangle comes from gl_VertexID; a core context still wants a vertex array bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::shutdown() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    program_ = vao_ = 0;
}

void SkyPass::draw(const Mat4& viewProj, const Look& look) const {
    if (!program_) return;
    glUseProgram(program_);
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(zenith_, 1, glm::value_ptr(look.zenith));
    glUniform3fv(horizon_, 1, glm::value_ptr(look.horizon));
    glUniform3fv(toSun_, 1, glm::value_ptr(look.toSun));
    glUniform3fv(sunColor_, 1, glm::value_ptr(look.sunColor));
    // Cloud drift wraps long before float seconds lose the precision it needs.
    glUniform1f(time_, std::fmod(look.time, 3600.f));
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

namespace {

Vec3 linear(Vec3 c) {
    return glm::pow(glm::clamp(c, Vec3(0.f), Vec3(1.f)), Vec3(2.2f));
}

}  // namespace

Vec3 skyLight(Vec3 horizon) {
    const Vec3 l = linear(horizon);
    return glm::mix(Vec3(1.f), l / std::max({l.x, l.y, l.z, 1e-3f}), 0.35f) * 1.1f;
}

Vec3 groundLight(Vec3 horizon) {
    return glm::mix(Vec3(0.5f, 0.42f, 0.32f), linear(horizon), 0.2f);
}

}  // namespace fw
