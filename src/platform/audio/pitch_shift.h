#pragma once

#include <vector>

namespace fw {

/// Plays a looping mono clip faster or slower than it was made: `frames` frames of it from
/// `phase` (in the clip's frames, carried from call to call) at `pitch` clip frames a frame,
/// read between samples, each written to `channels` interleaved samples of `out`.
void readLooped(const std::vector<float>& clip, double& phase, float pitch, float* out, int frames,
                int channels);

}  // namespace fw
