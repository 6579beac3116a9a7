#include "platform/render/sky_pass.h"

#include "gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/render/gl_shaders.h"

namespace fw {

namespace {

// The sky band's grid, as its vertex shader lays it out.
constexpr int kSkyColumns = 48, kSkyRows = 20;

uint32_t hashCell(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise that tiles every `period` cells.
float valueNoise(float x, float y, int period) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        return float(hashCell((i % period + period) % period, (j % period + period) % period) &
                     0xffffu) /
               65535.f;
    };
    const float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * fx;
    const float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * fx;
    return a + (b - a) * fy;
}

// Three octaves of tiling noise, read at the sky band's corners.
GLuint cloudTexture() {
    constexpr int kSize = 256;
    std::vector<uint8_t> texels(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = float(x) / kSize, v = float(y) / kSize;
            const float n = 0.6f * valueNoise(u * 6, v * 6, 6) +
                            0.28f * valueNoise(u * 14, v * 14, 14) +
                            0.12f * valueNoise(u * 32, v * 32, 32);
            texels[size_t(y) * kSize + size_t(x)] = uint8_t(std::lround(n * 255));
        }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

}  // namespace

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
    bottom_ = L("uBottom");
    glUseProgram(program_);
    glUniform1i(L("uClouds"), 0);
    sunProgram_ = gl::program(gl::kSunVs, gl::kSunFs, error);
    if (!sunProgram_) return false;
    auto S = [&](const char* n) { return glGetUniformLocation(sunProgram_, n); };
    sun_ = {S("uSunDisc"), S("uViewport"), S("uBottom"), S("uSunColor")};
    clouds_ = cloudTexture();
    // The triangle comes from gl_VertexID; a core context still wants a vertex array bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::shutdown() {
    for (unsigned p : {program_, sunProgram_})
        if (p) glDeleteProgram(p);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (clouds_) glDeleteTextures(1, &clouds_);
    program_ = sunProgram_ = vao_ = clouds_ = 0;
}

float SkyPass::horizonBottom(const Mat4& viewProj, Vec3 forward) {
    // Where level directions vanish on screen, across the view: the lowest is the band's foot.
    const float heading = std::atan2(forward.x, forward.z);
    float lowest = 2;
    for (int k = -8; k <= 8; ++k) {
        const float a = heading + float(k) * 0.19f;
        const Vec4 c = viewProj * Vec4(std::sin(a), 0, std::cos(a), 0);
        if (c.w <= 1e-4f) continue;
        if (std::abs(c.x / c.w) > 1.5f) continue;
        lowest = std::min(lowest, c.y / c.w);
    }
    // Looking up or steeply down, the horizon is off screen: the band is the whole screen or none.
    if (lowest > 1.5f) return glm::dot(forward, Vec3(0, 1, 0)) > 0 ? -1.f : 1.f;
    return std::clamp(lowest - 0.04f, -1.f, 1.f);
}

Vec3 SkyPass::sunDisc(const Mat4& viewProj, Vec3 toSun, Vec2 viewport) {
    const Vec4 c = viewProj * Vec4(toSun, 0);
    // Behind the camera: a disc far off screen.
    if (c.w <= 1e-4f) return Vec3(-1e5f, -1e5f, 1.f);
    const Vec2 ndc = Vec2(c) / c.w;
    // About two degrees across: the size of a sun a little way off the axis of view.
    const Vec4 edge =
        viewProj * Vec4(toSun + glm::normalize(glm::cross(toSun, Vec3(0, 1, 0.01f))) * 0.017f, 0);
    const Vec2 edgeNdc = edge.w > 1e-4f ? Vec2(edge) / edge.w : ndc;
    const Vec2 px = (ndc * 0.5f + 0.5f) * viewport;
    const float radius = std::max(glm::length((edgeNdc - ndc) * 0.5f * viewport), 2.f);
    return Vec3(px, radius);
}

void SkyPass::draw(const Mat4& viewProj, const Look& look, Vec3 forward, Vec2 viewport) const {
    if (!program_) return;
    const float bottom = horizonBottom(viewProj, forward);
    if (bottom >= 1.f) return;
    glUseProgram(program_);
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(zenith_, 1, glm::value_ptr(look.zenith));
    glUniform3fv(horizon_, 1, glm::value_ptr(look.horizon));
    glUniform3fv(toSun_, 1, glm::value_ptr(look.toSun));
    glUniform3fv(sunColor_, 1, glm::value_ptr(look.sunColor));
    // Cloud drift wraps long before float seconds lose the precision it needs.
    glUniform1f(time_, std::fmod(look.time, 3600.f));
    glUniform1f(bottom_, bottom);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
    drawSun(look, sunDisc(viewProj, look.toSun, viewport), viewport, bottom);
    glDepthMask(GL_TRUE);
}

// Added over the band where it is the sky, so the disc sits in the sky's colour and clouds.
void SkyPass::drawSun(const Look& look, Vec3 disc, Vec2 viewport, float bottom) const {
    const float r = disc.z;
    if (disc.x + r < 0 || disc.y + r < 0 || disc.x - r > viewport.x || disc.y - r > viewport.y)
        return;
    if ((disc.y + r) / viewport.y * 2 - 1 <= bottom) return;
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(sunProgram_);
    glUniform3fv(sun_.disc, 1, glm::value_ptr(disc));
    glUniform2fv(sun_.viewport, 1, glm::value_ptr(viewport));
    glUniform1f(sun_.bottom, bottom);
    glUniform3fv(sun_.color, 1, glm::value_ptr(look.sunColor));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The renderer blends what is see-through this way; leave it as it was.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!blending) glDisable(GL_BLEND);
}

namespace {

Vec3 linear(Vec3 c) {
    return glm::pow(glm::clamp(c, Vec3(0.f), Vec3(1.f)), Vec3(2.2f));
}

}  // namespace

Vec3 skyLight(Vec3 sky) {
    const Vec3 l = linear(sky);
    return glm::mix(Vec3(1.f), l / std::max({l.x, l.y, l.z, 1e-3f}), 0.35f) * 1.1f;
}

Vec3 groundLight(Vec3 horizon) {
    return glm::mix(Vec3(0.5f, 0.42f, 0.32f), linear(horizon), 0.2f);
}

}  // namespace fw
