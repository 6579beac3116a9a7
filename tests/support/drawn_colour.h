#pragma once

#include "platform/core/material.h"
#include "platform/render/procedural_textures.h"

namespace fw::test {

/// A material's colour as drawn: its colour times its texture's mean, where it has one. Needs
/// the renderer's library, which makes the textures.
inline Vec3 drawnColour(const Material& m) {
    Vec3 mean(1.f);
    const TextureImage t = makeTexture(m.texture, 64);
    if (!t.rgba.empty()) {
        mean = Vec3(0.f);
        for (size_t i = 0; i + 3 < t.rgba.size(); i += 4)
            mean += Vec3(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]) / 255.f;
        mean /= float(t.rgba.size() / 4);
    }
    return Vec3(m.color) * mean;
}

}  // namespace fw::test
