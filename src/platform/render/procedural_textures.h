#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// RGBA pixels, rows from v = 0 upwards; every texture tiles seamlessly.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

/// The textures that Material::texture, SpriteRenderer::sprite and Image::sprite name. They
/// carry their own colours; the material colour multiplies them (white keeps them as made).
///   surfaces: "furrows" (ploughed soil, ridges along v), "seeded" (soil with rows of
///     seedlings), "soil", "grass", "wheat", "wood", "arrows" (an arrow strip pointing along
///     +v on a clear background; scroll it with the "_MainTex" offset), "road", "gravel",
///     "brick", "roof", "water", "hay", "concrete", "checker"
///   sprites: "circle", "ring", "rounded", "wheel" (a steering wheel), "arrow" (pointing up),
///     "pedal", "coin", "particle" (a soft dot)
const std::vector<std::string>& textureNames();
/// Another name the scenes may use for one of ours ("furrowed_soil" is "furrows"); else itself.
std::string_view canonicalTextureName(std::string_view name);
/// Whether the texture is meant to be cut out where it is clear (arrows, sprites).
bool textureHasCutout(std::string_view name);
/// The pixels, or an empty image for a name that is not ours.
TextureImage makeTexture(std::string_view name, int size = 256);

}  // namespace fw
