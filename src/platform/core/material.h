#pragma once

#include <map>
#include <string>

#include "platform/core/math.h"

namespace fw {

/// A surface look: colour, a procedural texture by name and per-property texture offsets.
struct Material {
    std::string name;
    Vec4 color{1.f};
    std::string texture;  // procedural texture name; empty for plain colour
    Vec2 textureScale{1.f};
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
