/*
 * Keeps the smaller copies of an RGBA image, each half the size of the one before, down to 1 x 1.
 * build sizes the levels and fills them through update, which can later redo just the rows below a
 * changed band and reports the rows touched per level.
 */
#include "platform/render/mip_chain.h"

#include <algorithm>

namespace fw {

void MipChain::build(const uint8_t* rgba, int width, int height) {
    width_ = width;
    height_ = height;
    levels_.clear();
    int w = width, h = height;
    // The full image is not stored: 5 x 3 yields 2 x 1 and 1 x 1, and a 1 x 1 image no levels.
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        levels_.push_back({w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)});
    }
    std::vector<std::pair<int, int>> spans;
    update(rgba, 0, height - 1, spans);
}

void MipChain::update(const uint8_t* rgba, int first, int last,
                      std::vector<std::pair<int, int>>& spans) {
    spans.clear();
    const uint8_t* src = rgba;
    int sw = width_, sh = height_;
    for (Level& l : levels_) {
        // Rows are inclusive; the clamp catches odd heights, where row 4 of 5 halves to 2 but the
        // level ends at 1.
        first = std::min(first / 2, l.height - 1);
        last = std::min(last / 2, l.height - 1);
        halve(src, sw, sh, l, first, last);
        spans.emplace_back(first, last);
        // The next level reads this one, so it must be finished first.
        src = l.rgba.data();
        sw = l.width;
        sh = l.height;
    }
}

// Each texel the mean of the two by two above it; an odd last row or column is repeated.
void MipChain::halve(const uint8_t* src, int sw, int sh, Level& dst, int first, int last) const {
    for (int y = first; y <= last; ++y) {
        const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
        for (int x = 0; x < dst.width; ++x) {
            const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
            for (int k = 0; k < 4; ++k) {
                auto at = [&](int xx, int yy) {
                    return int(src[(size_t(yy) * size_t(sw) + size_t(xx)) * 4 + size_t(k)]);
                };
                const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                // Adding 2 rounds to nearest: a sum of 6 gives 2.
                dst.rgba[(size_t(y) * size_t(dst.width) + size_t(x)) * 4 + size_t(k)] =
                    uint8_t((sum + 2) / 4);
            }
        }
    }
}

}  // namespace fw
