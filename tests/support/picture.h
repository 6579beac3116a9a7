#pragma once

#include <filesystem>
#include <vector>

#include "platform/core/math.h"

namespace fw {
class Camera;
}  // namespace fw

namespace fw::test {

/// The size of the pictures the game window takes for tests.
constexpr int kShotW = 1280, kShotH = 720;

/// A screenshot read back as 8-bit RGB rows, top first.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool ok() const { return w > 0; }
    /// The colour at a pixel, 0..1; positions outside are clamped to the edge.
    Vec3 at(float x, float y) const;
};

/// The PNG at `file`; an empty picture when it cannot be read.
Picture loadPicture(const std::filesystem::path& file);

/// A rectangle of a picture in pixels, rows from the top.
struct ScreenBox {
    float x0 = kShotW, y0 = kShotH, x1 = 0, y1 = 0;
    float area() const;
};

/// Where the world box `lo` to `hi` shows in a picture that `cam` draws, clipped to it; false
/// when part of the box is behind the camera.
bool projectBox(const Camera& cam, const Vec3& lo, const Vec3& hi, ScreenBox& out);

/// Hue in degrees and saturation of a colour; lighting and shading keep the hue.
Vec2 hueOf(Vec3 c);

/// The share of a rectangle's pixels (of the pixels outside it with `outside`) with the hue of
/// one of `colours`. Greys are left out: every scene has them.
float shareOfColour(const Picture& p, const ScreenBox& r, const std::vector<Vec3>& colours,
                    bool outside = false);

}  // namespace fw::test
