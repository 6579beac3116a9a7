/*
 * Reads a screenshot back and measures how much of it shows given hues, inside or outside a
 * rectangle. projectBox yields pixel coordinates with the same top-left origin as Picture::at, so
 * its result can go straight to shareOfColour. It assumes a picture of kShotW by kShotH; with
 * another size the box would not line up.
 */
#include "support/picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/render_components.h"

namespace fw::test {

Vec3 Picture::at(float x, float y) const {
    // Needs a picture that is ok(): with a width of 0 the upper bound would be -1, below the lower
    // one.
    const int ix = std::clamp(int(x), 0, w - 1), iy = std::clamp(int(y), 0, h - 1);
    const unsigned char* p = &rgb[(size_t(iy) * size_t(w) + size_t(ix)) * 3];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
}

Picture loadPicture(const std::filesystem::path& file) {
    Picture p;
    int n = 0;
    // The final 3 makes the decoder deliver RGB whatever the file holds, which the size computed
    // below relies on; n only receives the file's own channel count.
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
    if (!data) return {};
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
    return p;
}

float ScreenBox::area() const {
    return std::max(0.f, x1 - x0) * std::max(0.f, y1 - y0);
}

bool projectBox(const Camera& cam, const Vec3& lo, const Vec3& hi, ScreenBox& out) {
    const GameObject& co = cam.object();
    const Vec3 pos = co.position(), fwd = co.rotation() * Vec3(0, 0, 1);
    const Mat4 viewProj =
        glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), float(kShotW) / float(kShotH),
                              std::max(cam.nearPlane, 0.01f), cam.farPlane) *
        glm::lookAtLH(pos, pos + fwd, co.rotation() * Vec3(0, 1, 0));
    // The default box is inside out, so the corners can only widen it. A box wholly right of the
    // picture ends with x0 = x1 = 1280: the result is still true, but area() is 0.
    out = {};
    for (int c = 0; c < 8; ++c) {
        // The bits of c pick the corner: c = 5 takes hi.x, lo.y and hi.z.
        const Vec3 p(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
        const Vec4 clip = viewProj * Vec4(p, 1.f);
        // w is the depth in front of the camera; dividing by a negative one would mirror the
        // corner to the wrong side.
        if (clip.w <= 0.1f) return false;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kShotW;
        const float y = (0.5f - clip.y / clip.w * 0.5f) * kShotH;
        out.x0 = std::min(out.x0, x), out.x1 = std::max(out.x1, x);
        out.y0 = std::min(out.y0, y), out.y1 = std::max(out.y1, y);
    }
    out.x0 = std::max(out.x0, 0.f), out.y0 = std::max(out.y0, 0.f);
    out.x1 = std::min(out.x1, float(kShotW)), out.y1 = std::min(out.y1, float(kShotH));
    return true;
}

Vec2 hueOf(Vec3 c) {
    const float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z});
    if (hi <= 0 || hi - lo < 1e-4f) return {0, 0};
    const float d = hi - lo;
    // Example: (1, 0, 0.5) gives -0.5 here, then -30 degrees, returned as 330.
    float h = hi == c.x   ? std::fmod((c.y - c.z) / d, 6.f)
              : hi == c.y ? (c.z - c.x) / d + 2
                          : (c.x - c.y) / d + 4;
    h *= 60;
    return {h < 0 ? h + 360 : h, d / hi};
}

float shareOfColour(const Picture& p, const ScreenBox& r, const std::vector<Vec3>& colours,
                    bool outside) {
    constexpr float kSaturated = 0.25f, kHue = 8;
    std::vector<float> hues;
    // If every given colour is too grey, hues stays empty and the share is 0.
    for (const Vec3& c : colours)
        if (hueOf(c).y >= kSaturated) hues.push_back(hueOf(c).x);
    int hits = 0, all = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const bool in = x >= int(r.x0) && x < int(r.x1) && y >= int(r.y0) && y < int(r.y1);
            if (in == outside) continue;
            const Vec2 h = hueOf(p.at(float(x), float(y)));
            ++all;
            hits += h.y >= kSaturated && std::any_of(hues.begin(), hues.end(), [&](float w) {
                        const float d = std::abs(h.x - w);
                        // Hue is a circle: 358 and 3 differ by 355 one way but 5 the other, which
                        // matches.
                        return std::min(d, 360 - d) < kHue;
                    });
        }
    return all ? float(hits) / float(all) : 0.f;
}

}  // namespace fw::test
