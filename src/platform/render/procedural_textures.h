#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/texture_names.h"

namespace fw {

/// RGBA pixels, rows from v = 0 upwards; every texture tiles seamlessly.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

/// The pixels, or an empty image for None.
TextureImage makeTexture(Texture texture, int size = 256);

}  // namespace fw
