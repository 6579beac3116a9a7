#pragma once

#include <string>

#include "platform/core/math.h"

namespace fw {

/// The sky behind the world: a gradient from the horizon to the zenith and drifting clouds,
/// drawn in one pass over the pixels the world left empty, then the sun's disc over it. Needs a
/// current GL context from init() to shutdown().
class SkyPass {
  public:
    struct Look {
        Vec3 zenith{0.25f, 0.45f, 0.85f}, horizon{0.75f, 0.85f, 0.95f};
        Vec3 toSun{0, 1, 0};  // unit vector from the world towards the sun
        Vec3 sunColor{1.f};
        float time = 0;  // game seconds, for the clouds' drift
    };

    bool init(std::string& error);
    void shutdown();
    /// Draws where the depth buffer is still clear above the horizon of a camera looking along
    /// `forward`, leaving depth and blending as they were.
    void draw(const Mat4& viewProj, const Look& look, Vec3 forward, Vec2 viewport) const;
    /// The screen height (-1 bottom to 1 top) just under the lowest point of the horizon in
    /// view: only above it can the sky show, the world's ground and hills cover the rest.
    static float horizonBottom(const Mat4& viewProj, Vec3 forward);
    /// The sun's disc on a viewport of that many pixels: its centre and radius in pixels.
    static Vec3 sunDisc(const Mat4& viewProj, Vec3 toSun, Vec2 viewport);

  private:
    void drawSun(const Look& look, Vec3 disc, Vec2 viewport, float bottom) const;

    unsigned program_ = 0, sunProgram_ = 0, vao_ = 0, clouds_ = 0;
    int invViewProj_ = -1, zenith_ = -1, horizon_ = -1, toSun_ = -1, sunColor_ = -1, time_ = -1,
        bottom_ = -1;
    struct {
        int disc = -1, viewport = -1, bottom = -1, color = -1;
    } sun_;
};

/// The light a surface gets from the sky above (linear terms) under a sky that looks `sky` on
/// screen overhead: its tint, kept bright.
Vec3 skyLight(Vec3 sky);
/// The warm bounce from the ground below, under a horizon that looks `horizon` on screen.
Vec3 groundLight(Vec3 horizon);

}  // namespace fw
