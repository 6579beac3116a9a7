#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/enum_names.h"

namespace fw {

/// The procedural textures that Material::texture, SpriteRenderer::sprite and Image::sprite
/// name (None: plain colour, an empty name in scene data). They carry their own colours; the
/// material colour multiplies them.
///   surfaces: Furrows (ploughed soil, ridges along v), Seeded (soil with rows of seedlings),
///     Soil, Grass, Wheat, Wood, Arrows (an arrow strip pointing along +v on a clear
///     background; scroll it with the "_MainTex" offset), Road, Gravel, Brick, Roof, Water,
///     Hay, Concrete, Checker, Stubble (pale cut straw in rows), Youngcrop (rows of green
///     seedlings), Sprayed (the young crop wet)
///   sprites: Circle, Ring, Rounded (the UI draws an image of it as a rounded box), Wheel (a
///     steering wheel), Arrow (pointing up), Pedal, Coin, Particle (a soft dot)
enum class Texture : uint8_t {
    None,
    Furrows,
    Seeded,
    Soil,
    Grass,
    Wheat,
    Wood,
    Arrows,
    Road,
    Gravel,
    Brick,
    Roof,
    Water,
    Hay,
    Concrete,
    Checker,
    Stubble,
    Youngcrop,
    Sprayed,
    Circle,
    Ring,
    Rounded,
    Wheel,
    Arrow,
    Pedal,
    Coin,
    Particle,
};

/// Scene data's names of the textures: each texture's own name, in the enumeration's order,
/// then the other names scene data may use for one of them ("furrowed_soil" is furrows).
inline constexpr EnumName<Texture> kTextureNames[] = {
    {"furrows", Texture::Furrows},
    {"seeded", Texture::Seeded},
    {"soil", Texture::Soil},
    {"grass", Texture::Grass},
    {"wheat", Texture::Wheat},
    {"wood", Texture::Wood},
    {"arrows", Texture::Arrows},
    {"road", Texture::Road},
    {"gravel", Texture::Gravel},
    {"brick", Texture::Brick},
    {"roof", Texture::Roof},
    {"water", Texture::Water},
    {"hay", Texture::Hay},
    {"concrete", Texture::Concrete},
    {"checker", Texture::Checker},
    {"stubble", Texture::Stubble},
    {"youngcrop", Texture::Youngcrop},
    {"sprayed", Texture::Sprayed},
    {"circle", Texture::Circle},
    {"ring", Texture::Ring},
    {"rounded", Texture::Rounded},
    {"wheel", Texture::Wheel},
    {"arrow", Texture::Arrow},
    {"pedal", Texture::Pedal},
    {"coin", Texture::Coin},
    {"particle", Texture::Particle},
    {"furrowed_soil", Texture::Furrows},
    {"ploughed", Texture::Furrows},
    {"plowed", Texture::Furrows},
    {"seeded_soil", Texture::Seeded},
    {"seeds", Texture::Seeded},
    {"arrow_strip", Texture::Arrows},
    {"planks", Texture::Wood},
    {"asphalt", Texture::Road},
    {"dirt", Texture::Soil},
};
/// The textures there are (None aside): the first rows of kTextureNames are their own names.
inline constexpr size_t kTextureCount = size_t(Texture::Particle);

static_assert(rowsInOrder(kTextureNames, 1, kTextureCount),
              "each texture's own name first, in the enumeration's order");

/// How a texture is drawn: a surface tiles; a strip tiles and is cut out where clear; a sprite
/// is cut out and never tiled, so its opposite edge does not bleed in.
enum class TextureUse { Surface, Strip, Sprite };

constexpr TextureUse textureUse(Texture t) {
    switch (t) {
        case Texture::Arrows:
            return TextureUse::Strip;
        case Texture::Circle:
        case Texture::Ring:
        case Texture::Rounded:
        case Texture::Wheel:
        case Texture::Arrow:
        case Texture::Pedal:
        case Texture::Coin:
        case Texture::Particle:
            return TextureUse::Sprite;
        default:
            return TextureUse::Surface;
    }
}

}  // namespace fw
