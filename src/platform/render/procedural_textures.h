#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/texture_names.h"

namespace fw {

/// RGBA pixels, rows from v = 0 upwards; every texture tiles seamlessly.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

/// Whether the texture is meant to be cut out where it is clear (arrows, sprites).
bool textureHasCutout(std::string_view name);
/// The pixels, or an empty image for a name that is not ours.
TextureImage makeTexture(std::string_view name, int size = 256);

}  // namespace fw
