#include "platform/render/quality_ladder.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// Climbing is tried only from well inside the budget: a finer rung costs up to half again.
constexpr double kClimbBelow = 0.6 * QualityLadder::kBudget;
constexpr double kStepDownAbove = 0.95 * QualityLadder::kBudget;
constexpr float kFloorPixels = 1280.f * 720.f;

}  // namespace

std::vector<RenderQuality> QualityLadder::rungs(int width, int height) {
    std::vector<RenderQuality> r{
        kFull, {1.f, 1536, kFull.shadowReach}, {1.f, 1024, kFull.shadowReach}};
    // A window larger than 1280x720 may be drawn at that many pixels, in steps.
    const float pixels = float(std::max(width, 1)) * float(std::max(height, 1));
    const float floorScale = std::min(1.f, std::sqrt(kFloorPixels / pixels));
    for (float s = 0.85f; s > floorScale + 0.02f; s -= 0.15f)
        r.push_back({s, 1024, kFull.shadowReach});
    if (floorScale < 0.98f) r.push_back({floorScale, 1024, kFull.shadowReach});
    return r;
}

void QualityLadder::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    rungs_ = rungs(width, height);
    at_ = int(rungs_.size()) - 1;
    finestAllowed_ = 0;
    frames_.clear();
}

void QualityLadder::noteFrame(double seconds) {
    frames_.push_back(seconds);
    if (int(frames_.size()) < kWindow) return;
    std::nth_element(frames_.begin(), frames_.begin() + kWindow / 2, frames_.end());
    const double median = frames_[kWindow / 2];
    frames_.clear();
    if (median > kStepDownAbove && at_ + 1 < int(rungs_.size())) {
        finestAllowed_ = std::max(finestAllowed_, at_ + 1);
        ++at_;
    } else if (median < kClimbBelow && at_ > finestAllowed_) {
        --at_;
    }
}

}  // namespace fw
