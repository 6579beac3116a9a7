// Draws the game's icon from its own procedural textures: a ploughed field under ripe wheat,
// on the rounded tile the on-screen buttons use, with a coin of the level reward in front.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/render/procedural_textures.h"

namespace {

struct Layer {
    fw::TextureImage image;
    // Where it lies on the icon, in icon pixels, and how often it repeats there.
    int x = 0, y = 0, size = 0;
    float repeat = 1;
};

// Texture rows start at v = 0 at the bottom; picture rows at the top.
const uint8_t* texel(const Layer& l, int px, int py) {
    const float u = float(px - l.x) / float(l.size) * l.repeat;
    const float v = 1.f - float(py - l.y) / float(l.size) * l.repeat;
    const int w = l.image.width, h = l.image.height;
    const int tx = ((int(u * float(w)) % w) + w) % w, ty = ((int(v * float(h)) % h) + h) % h;
    return &l.image.rgba[(size_t(ty) * size_t(w) + size_t(tx)) * 4];
}

bool inside(const Layer& l, int px, int py) {
    return px >= l.x && py >= l.y && px < l.x + l.size && py < l.y + l.size;
}

void over(uint8_t* dst, const uint8_t* src, float alpha) {
    for (int c = 0; c < 3; ++c)
        dst[c] = uint8_t(float(dst[c]) * (1 - alpha) + float(src[c]) * alpha);
}

}  // namespace

// "maskable": the whole square filled and the coin inside the middle circle of 80%, which is
// all a launcher that cuts its own shape is sure to show.
int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::string(argv[3]) == "maskable";
    if (argc != 3 && !maskable) {
        std::fprintf(stderr, "usage: fieldwork_icon SIZE FILE.png [maskable]\n");
        return 2;
    }
    const int n = std::clamp(std::atoi(argv[1]), 16, 1024);
    const Layer tile{fw::makeTexture(fw::Texture::Rounded, n), 0, 0, n};
    const Layer wheat{fw::makeTexture(fw::Texture::Wheat, 256), 0, 0, n, 1.5f};
    const Layer field{fw::makeTexture(fw::Texture::Furrows, 256), 0, 0, n, 2.f};
    const Layer coin = maskable ? Layer{fw::makeTexture(fw::Texture::Coin, 256), n / 2 - n * 3 / 20,
                                        n * 8 / 15, n * 3 / 10}
                                : Layer{fw::makeTexture(fw::Texture::Coin, 256), n / 2 - n * 3 / 16,
                                        n * 9 / 16, n * 3 / 8};
    const int horizon = n * 2 / 5;
    std::vector<uint8_t> rgba(size_t(n) * size_t(n) * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(n) + size_t(x)) * 4];
            const uint8_t* ground = texel(y < horizon ? wheat : field, x, y);
            std::copy_n(ground, 3, p);
            if (inside(coin, x, y)) over(p, texel(coin, x, y), float(texel(coin, x, y)[3]) / 255.f);
            p[3] = maskable ? 255 : texel(tile, x, y)[3];
        }
    if (!stbi_write_png(argv[2], n, n, 4, rgba.data(), n * 4)) {
        std::fprintf(stderr, "fieldwork_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
