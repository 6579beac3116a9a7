#pragma once

#include <cstdint>
#include <vector>

namespace fw {

/// The smaller copies of an RGBA image that a texture samples at a distance, each half the one
/// above, down to one texel. Kept on the CPU so that a few changed rows of the image change only
/// the rows below them: a driver's whole-chain rebuild costs a software rasterizer milliseconds.
class MipChain {
  public:
    struct Level {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    /// Every level below an image of this size, made from `rgba` (rows from 0 up).
    void build(const uint8_t* rgba, int width, int height);
    /// Remakes the rows that rows first..last of the image feed, level by level; `spans` gets
    /// each level's first and last changed row.
    void update(const uint8_t* rgba, int first, int last, std::vector<std::pair<int, int>>& spans);
    const std::vector<Level>& levels() const { return levels_; }

  private:
    void halve(const uint8_t* src, int sw, int sh, Level& dst, int first, int last) const;

    int width_ = 0, height_ = 0;
    std::vector<Level> levels_;  // level 1 first
};

}  // namespace fw
