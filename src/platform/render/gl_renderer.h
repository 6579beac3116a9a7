#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/texture_names.h"
#include "platform/render/quality_ladder.h"

namespace fw {

class Scene;
class TrailRenderer;

/// True when the current GL context rasterizes on the CPU (Mesa's llvmpipe or softpipe, the
/// browser's SwiftShader), where multisampling and anisotropic filtering cost too much.
bool softwareRenderer();

/// Draws a scene with OpenGL 3.3 core: every live mesh and sprite renderer from the live camera
/// of highest priority, Lambert shading under the scene's Light with a shadow map plus ambient,
/// particle systems as billboards and trails as ribbons. World axes are the scene files' own:
/// +X right, +Y up, +Z forward (a left-handed frame), so the view is built left-handed.
///
/// Work is split in two so the CPU cost of ours can be told from the driver's: prepare() walks
/// the scene and builds every matrix and vertex (no GL calls); submit() issues the GL calls.
class GlRenderer {
  public:
    struct Stats {
        int drawCalls = 0;
        int shadowDrawCalls = 0;  // of drawCalls, into the shadow map
        long triangles = 0;       // drawn in the main pass, instances counted
        int meshes = 0;           // mesh and sprite renderers live
        int culled = 0;           // of meshes, seen neither by the camera nor by the light
        int particles = 0;
        int trailPoints = 0;
        int trackMarks = 0;  // wheel tracks drawn
        bool hasCamera = false;
        RenderQuality quality;  // what the frame was drawn at
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Needs a current GL 3.3 core context: compiles shaders, makes meshes and textures.
    bool init(std::string& error);
    void shutdown();

    void prepare(Scene* scene, int width, int height, double gameTime);
    void submit();
    void render(Scene* scene, int width, int height, double gameTime) {
        prepare(scene, width, height, gameTime);
        submit();
    }

    /// The GL texture of a procedural texture (for UI images), 0 for None.
    unsigned texture(Texture texture) const;
    const Stats& stats() const { return stats_; }
    /// Edge of the square shadow map in texels; 0 switches shadows off, -1 (the default) picks
    /// one for the GL in use: 2048 on a GPU; on a software rasterizer 1024, or what the quality
    /// ladder chooses when the quality is adaptive.
    void setShadowMapSize(int texels) { shadowSize_ = texels; }
    int shadowMapSize() const;
    /// On a desktop's software rasterizer with the shadow map left to the renderer, the frames'
    /// quality follows the times noteFrameTime() is given (QualityLadder); a GPU draws the full
    /// look, a browser's software GL the ladder's floor.
    void setAdaptiveQuality(bool on) { adaptive_ = on; }
    /// True when frame times steer the quality: the caller then finishes each frame's GL work
    /// before its swap, so that a wait for the display is not counted as drawing.
    bool adaptsToFrameTimes() const;
    void noteFrameTime(double seconds);
    /// What the next frame is drawn at.
    RenderQuality quality() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
    int shadowSize_ = -1;
    bool adaptive_ = false;
    QualityLadder ladder_;
};

}  // namespace fw
