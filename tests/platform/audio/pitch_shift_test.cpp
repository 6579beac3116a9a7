#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/pitch_shift.h"

namespace fw {
namespace {

// A loop of exactly two periods of a sine, 100 frames each.
std::vector<float> twoPeriods() {
    std::vector<float> s(200);
    for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(float(i) * 2.f * 3.14159265f / 100.f);
    return s;
}

int signChanges(const std::vector<float>& out, int channels) {
    int n = 0;
    for (size_t i = size_t(channels); i < out.size(); i += size_t(channels))
        n += (out[i] >= 0) != (out[i - size_t(channels)] >= 0);
    return n;
}

// Read at twice its speed the loop gives twice the periods, at half speed half, and every
// channel of a frame the same sample.
TEST(PitchShift, ALoopReadFasterGivesMorePeriods) {
    const auto clip = twoPeriods();
    const struct {
        float pitch;
        int crossings;  // in 1000 frames: two a period
    } cases[] = {{1.f, 20}, {2.f, 40}, {0.5f, 10}, {1.5f, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        std::vector<float> out(2000);
        double phase = 0.25;  // off a zero, so that no crossing sits on a sample
        readLooped(clip, phase, c.pitch, out.data(), 1000, 2);
        EXPECT_NEAR(signChanges(out, 2), c.crossings, 1);
        for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
    }
}

// Read in pieces, the sound runs on from where the last piece stopped, round the loop's end.
TEST(PitchShift, PiecesJoinWhereTheLastEnded) {
    const auto clip = twoPeriods();
    std::vector<float> whole(700), pieces(700);
    double a = 0, b = 0;
    readLooped(clip, a, 1.3f, whole.data(), 700, 1);
    readLooped(clip, b, 1.3f, pieces.data(), 333, 1);
    readLooped(clip, b, 1.3f, pieces.data() + 333, 367, 1);
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(whole[i], pieces[i], 1e-5f) << i;
}

}  // namespace
}  // namespace fw
