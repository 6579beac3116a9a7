// A field's smaller copies kept up row by row end as a whole rebuild would make them.
#include <gtest/gtest.h>

#include "platform/render/mip_chain.h"

namespace fw::test {
namespace {

// An odd-sized image, clear but for an opaque brown strip painted down it in steps.
struct Image {
    int w = 37, h = 23;
    std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t(37 * 23 * 4), 0);
    void paintRow(int y) {
        for (int x = 10; x < 16; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = 120, p[1] = uint8_t(70 + x), p[2] = 40, p[3] = 255;
        }
    }
};

TEST(MipChains, EachLevelHalvesTheOneAboveDownToOneTexel) {
    Image img;
    img.paintRow(0);
    MipChain chain;
    chain.build(img.rgba.data(), img.w, img.h);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& l : chain.levels()) sizes.emplace_back(l.width, l.height);
    const std::vector<std::pair<int, int>> expected = {{18, 11}, {9, 5}, {4, 2}, {2, 1}, {1, 1}};
    EXPECT_EQ(sizes, expected);
    // Texel (5, 0) of level 1 is the mean of (10..11, 0..1): two opaque, two clear.
    EXPECT_EQ(chain.levels()[0].rgba[5 * 4 + 3], 128);
}

TEST(MipChains, RowsKeptUpAsTheyArePaintedMatchARebuild) {
    Image img;
    MipChain kept;
    kept.build(img.rgba.data(), img.w, img.h);
    std::vector<std::pair<int, int>> spans;
    for (int y = 0; y < img.h; y += 3) {
        img.paintRow(y);
        if (y + 1 < img.h) img.paintRow(y + 1);
        kept.update(img.rgba.data(), y, std::min(y + 1, img.h - 1), spans);
        ASSERT_EQ(spans.size(), kept.levels().size());
        // Level 1 has 11 rows: the image's odd last row falls out, as a driver's halving does.
        EXPECT_EQ(spans[0], std::make_pair(y / 2, std::min(y + 1, 21) / 2));
    }
    MipChain rebuilt;
    rebuilt.build(img.rgba.data(), img.w, img.h);
    for (size_t i = 0; i < rebuilt.levels().size(); ++i)
        EXPECT_EQ(kept.levels()[i].rgba, rebuilt.levels()[i].rgba) << "level " << i + 1;
}

}  // namespace
}  // namespace fw::test
