#pragma once

#include <cstddef>
#include <vector>

namespace fw {

/// How finely a frame is drawn: the share of the window's pixels the world is rendered at
/// (scaled up after), the shadow map's edge in texels and how far ahead shadows reach.
struct RenderQuality {
    float renderScale = 1.f;
    int shadowMap = 2048;
    float shadowReach = 45.f;
    bool operator==(const RenderQuality&) const = default;
};

/// Picks the quality of the frames to come from how long the last ones took, on a software
/// rasterizer where the finest look costs more than a frame's budget. The rungs run from the
/// finest down to the floor, the software look of a 1280x720 window: a 1024-texel map over the
/// same reach, and a larger window rendered at no fewer pixels than 1280x720. It climbs while
/// frames are well inside the budget and steps down when they overrun it; a rung that overran
/// is not tried again, so the choice settles instead of swinging.
class QualityLadder {
  public:
    static constexpr RenderQuality kFull{1.f, 2048, 45.f};
    static constexpr double kBudget = 1.0 / 60.0;
    /// Frames whose median decides each step.
    static constexpr int kWindow = 20;

    /// The software look of a 1280x720 window, the floor of the ladder there.
    static constexpr RenderQuality floor() { return {1.f, 1024, kFull.shadowReach}; }
    /// The rungs for a window of that many pixels, finest first.
    static std::vector<RenderQuality> rungs(int width, int height);

    /// Starts at the floor for a window of that size (again whenever the size changes).
    void resize(int width, int height);
    /// Seconds our frame took, from reading events to the swap (not the wait for the display).
    void noteFrame(double seconds);
    /// Another scene costs differently: the finer rungs may be tried again from where it stands.
    void retry() { finestAllowed_ = 0; }
    const RenderQuality& quality() const { return rungs_[std::size_t(at_)]; }
    int rung() const { return at_; }
    int rungCount() const { return int(rungs_.size()); }

  private:
    std::vector<RenderQuality> rungs_{kFull};
    std::vector<double> frames_;
    int at_ = 0;
    int finestAllowed_ = 0;  // the finest rung not yet found too slow
    int width_ = 0, height_ = 0;
};

}  // namespace fw
