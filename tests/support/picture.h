#pragma once

#include <filesystem>
#include <vector>

#include "platform/core/math.h"

namespace fw::test {

/// A screenshot read back as 8-bit RGB rows, top first.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool ok() const { return w > 0; }
    /// The colour at a pixel, 0..1; positions outside are clamped to the edge.
    Vec3 at(float x, float y) const;
};

/// The PNG at `file`; an empty picture when it cannot be read.
Picture loadPicture(const std::filesystem::path& file);

}  // namespace fw::test
