/*
 * Resamples a looping clip by linear interpolation, leaving `phase` where the next call continues.
 */
#include "platform/audio/pitch_shift.h"

#include <cmath>

namespace fw {

void readLooped(const std::vector<float>& clip, double& phase, float pitch, float* out, int frames,
                int channels) {
    const auto n = double(clip.size());
    if (clip.empty()) {
        for (int i = 0; i < frames * channels; ++i) out[i] = 0;
        return;
    }
    for (int f = 0; f < frames; ++f) {
        phase = std::fmod(phase, n);
        // fmod keeps the sign, so -1 in a 100-sample clip becomes 99.
        if (phase < 0) phase += n;
        const auto i = size_t(phase);
        const auto t = float(phase - double(i));
        // The last sample's neighbour is the first, so the seam is interpolated too.
        const float a = clip[i], b = clip[i + 1 < clip.size() ? i + 1 : 0];
        const float v = a + (b - a) * t;
        for (int c = 0; c < channels; ++c) out[f * channels + c] = v;
        phase += double(pitch);
    }
}

}  // namespace fw
