/*
 * Decodes an image file into packed RGB bytes with stb_image and reads single pixels from it as
 * floats.
 */
#include "support/picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <algorithm>

namespace fw::test {

Vec3 Picture::at(float x, float y) const {
    // Truncated, then clamped: with w = 4, x = 9.7 gives column 3.
    const int ix = std::clamp(int(x), 0, w - 1), iy = std::clamp(int(y), 0, h - 1);
    const unsigned char* p = &rgb[(size_t(iy) * size_t(w) + size_t(ix)) * 3];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
}

Picture loadPicture(const std::filesystem::path& file) {
    Picture p;
    int n = 0;
    // The last argument asks for three channels whatever the file holds, which the size below
    // relies on.
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
    if (!data) return {};
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
    return p;
}

}  // namespace fw::test
