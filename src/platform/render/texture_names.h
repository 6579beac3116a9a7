#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// How a texture is drawn: a surface tiles; a strip tiles and is cut out where clear; a sprite
/// is cut out and never tiled, so its opposite edge does not bleed in.
enum class TextureUse { Surface, Strip, Sprite };

struct TextureEntry {
    const char* name;
    TextureUse use;
};

/// The procedural textures that Material::texture, SpriteRenderer::sprite and Image::sprite
/// name; the loader checks scene data against these and the texture builder makes each of them,
/// in this order. They carry their own colours; the material colour multiplies them.
///   surfaces: "furrows" (ploughed soil, ridges along v), "seeded" (soil with rows of
///     seedlings), "soil", "grass", "wheat", "wood", "arrows" (an arrow strip pointing along
///     +v on a clear background; scroll it with the "_MainTex" offset), "road", "gravel",
///     "brick", "roof", "water", "hay", "concrete", "checker", "stubble" (pale cut straw in
///     rows), "youngcrop" (rows of green seedlings), "sprayed" (the young crop wet)
///   sprites: "circle", "ring", "rounded" (the UI draws an image of it as a rounded box),
///     "wheel" (a steering wheel), "arrow" (pointing up), "pedal", "coin", "particle" (a soft dot)
inline constexpr TextureEntry kTextures[] = {
    {"furrows", TextureUse::Surface},   {"seeded", TextureUse::Surface},
    {"soil", TextureUse::Surface},      {"grass", TextureUse::Surface},
    {"wheat", TextureUse::Surface},     {"wood", TextureUse::Surface},
    {"arrows", TextureUse::Strip},      {"road", TextureUse::Surface},
    {"gravel", TextureUse::Surface},    {"brick", TextureUse::Surface},
    {"roof", TextureUse::Surface},      {"water", TextureUse::Surface},
    {"hay", TextureUse::Surface},       {"concrete", TextureUse::Surface},
    {"checker", TextureUse::Surface},   {"stubble", TextureUse::Surface},
    {"youngcrop", TextureUse::Surface}, {"sprayed", TextureUse::Surface},
    {"circle", TextureUse::Sprite},     {"ring", TextureUse::Sprite},
    {"rounded", TextureUse::Sprite},    {"wheel", TextureUse::Sprite},
    {"arrow", TextureUse::Sprite},      {"pedal", TextureUse::Sprite},
    {"coin", TextureUse::Sprite},       {"particle", TextureUse::Sprite},
};

/// Other names scene data may use for one of ours.
inline constexpr struct {
    const char* from;
    const char* to;
} kTextureAliases[] = {
    {"furrowed_soil", "furrows"}, {"ploughed", "furrows"}, {"plowed", "furrows"},
    {"seeded_soil", "seeded"},    {"seeds", "seeded"},     {"arrow_strip", "arrows"},
    {"planks", "wood"},           {"asphalt", "road"},     {"dirt", "soil"},
};

/// Our name for a texture name ("furrowed_soil" is "furrows"); else the name itself.
inline std::string_view canonicalTextureName(std::string_view n) {
    for (const auto& a : kTextureAliases)
        if (n == a.from) return a.to;
    return n;
}

/// The textures' own names.
inline const std::vector<std::string>& textureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const TextureEntry& e : kTextures) n.emplace_back(e.name);
        return n;
    }();
    return names;
}

/// Every name scene data may give a texture or sprite: ours, then the other names.
inline const std::vector<std::string>& sceneTextureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = textureNames();
        for (const auto& a : kTextureAliases) n.emplace_back(a.from);
        return n;
    }();
    return names;
}

}  // namespace fw
