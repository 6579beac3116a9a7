#pragma once

#include <map>
#include <string>

#include "platform/core/enum_names.h"
#include "platform/core/math.h"
#include "platform/core/texture_names.h"

namespace fw {

/// How a surface is shaded and moved as it is drawn; the motion is the renderer's alone (no
/// object moves, nothing else sees it).
///   lit    under the sun, still
///   glow   gives off its own light: no sun, no fog, soft at its edges, fading towards its top
///   cloth  lit, waving in the wind from its left edge (a flag on its pole)
///   float  bobbing gently up and down, and painted bright, so that it reads whichever side the
///          sun is on (guide arrows)
///   water  lit, its ripples drifting, with the sun's glint on it
enum class Look { Lit, Glow, Cloth, Float, Water };
inline constexpr EnumName<Look> kLooks[] = {{"lit", Look::Lit},
                                            {"glow", Look::Glow},
                                            {"cloth", Look::Cloth},
                                            {"float", Look::Float},
                                            {"water", Look::Water}};

/// A surface look: colour, a procedural texture and per-property texture offsets.
struct Material {
    std::string name;
    Vec4 color{1.f};
    Texture texture = Texture::None;  // None: plain colour
    Vec2 textureScale{1.f};
    Look look = Look::Lit;
    std::map<std::string, Vec2, std::less<>> textureOffsets;

    Vec2 textureOffset(const std::string& property) const {
        auto it = textureOffsets.find(property);
        return it == textureOffsets.end() ? Vec2(0.f) : it->second;
    }
    void setTextureOffset(const std::string& property, const Vec2& offset) {
        textureOffsets[property] = offset;
    }
};

}  // namespace fw
