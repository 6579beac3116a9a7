/*
 * Paints square RGBA textures in code, with no image files. makeTexture picks a painter by the
 * texture's place in kPainters and calls it once per texel with u and v between 0 and 1; the
 * painter returns a float colour that is clamped and rounded to bytes. Surface painters build
 * their patterns from wrapping noise and repeated cells, while sprite painters put their shape in
 * alpha. Nothing is kept between calls, so texels can be painted in any order.
 */
#include "platform/render/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

// Channels run from 0 to 1 but may pass 1 while a painter works; makeTexture clamps them at the
// end.
struct Rgba {
    float r, g, b, a = 1;
};

// Unsigned arithmetic wraps by definition, so the overflow here is intended and repeatable.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// The remainder of a negative number is negative, hence the second one: x = -1 with period 8 gives
// 7. Cell 8 gives 0, which is what makes the noise tile.
float lattice(int x, int y, int period, uint32_t seed) {
    const auto wx = uint32_t(((x % period) + period) % period);
    const auto wy = uint32_t(((y % period) + period) % period);
    return float(hash(wx, wy, seed) & 0xffffu) / 65535.f;
}

// Value noise over [0,1)^2 with `period` cells, wrapping so the texture tiles.
float noise(float u, float v, int period, uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Eases the blend so its slope is zero at cell borders; a straight blend would show the grid
    // as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
    const float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Each octave doubles the cells and halves the weight, so a whole period still tiles at every
// octave. Four octaves weigh 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, and dividing by that sum brings
// the result back to 0 to 1.
float fbm(float u, float v, int period, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(u, v, period << o, seed + uint32_t(o));
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

float fract(float x) {
    return x - std::floor(x);
}
// Eased step from 0 at e0 to 1 at e1; the two must differ, as their distance is divided by.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Alpha is left alone, so shading never changes a sprite's shape.
Rgba shade(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Rgba rgb(int r, int g, int b) {
    return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, 1};
}

Rgba soil(float u, float v) {
    const float n = fbm(u, v, 8, 1);
    // The finest grain: noise above 0.82 darkens the spot to 85 percent.
    const float fleck = noise(u, v, 128, 2) > 0.82f ? 0.85f : 1.f;
    return shade(mix(rgb(92, 62, 38), rgb(128, 88, 52), n), fleck);
}

Rgba furrows(float u, float v) {
    // Eight ridges across, running along v, lit on one side like real furrows.
    const float x = fract(u * 8 + 0.08f * (noise(u, v, 4, 3) - 0.5f));
    // The crest is at x = 0 with brightness 1 and the trough at 0.5 with 0.62. The sine term sets
    // the flanks apart: 0.87 at x = 0.25 against 0.75 at 0.75.
    const float ridge = 0.5f + 0.5f * std::cos(2 * kPi * x);
    const float side = 0.5f + 0.5f * std::sin(2 * kPi * x);
    Rgba c = soil(u, v);
    return shade(c, 0.62f + 0.38f * ridge + 0.12f * (side - 0.5f));
}

Rgba seeded(float u, float v) {
    Rgba c = shade(furrows(u, v), 1.05f);
    const float x = fract(u * 8);
    const float y = fract(v * 16);
    // Cells are twice as wide as they are tall, so the two scales differ to keep the sprout near
    // round. It is centred at x = 0.5, in the furrow's trough.
    const float dx = (x - 0.5f) * 2.2f, dy = (y - 0.5f) * 1.4f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float sprout = 1 - smooth(0.28f, 0.4f, d);
    const float g = noise(u, v, 32, 5);
    return mix(c, mix(rgb(70, 150, 40), rgb(120, 190, 60), g), sprout);
}

Rgba grass(float u, float v) {
    const float n = fbm(u, v, 8, 7);
    const float blades = noise(u * 1.f, v, 96, 8);
    Rgba c = mix(rgb(58, 118, 40), rgb(96, 160, 56), n);
    return shade(c, 0.8f + 0.35f * blades);
}

Rgba wheat(float u, float v) {
    // The noise bends the 48 stalks by up to 0.6 of a stalk's spacing.
    const float stalk = 0.5f + 0.5f * std::sin(2 * kPi * (u * 48 + 0.6f * noise(u, v, 8, 9)));
    const float ears = noise(u, v, 64, 10);
    Rgba c = mix(rgb(176, 134, 52), rgb(236, 200, 100), stalk * 0.7f + ears * 0.3f);
    return shade(c, 0.85f + 0.2f * fbm(u, v, 4, 11));
}

Rgba wood(float u, float v) {
    // The plank's number, 0 to 3, seeds its own grain and picks its tint, so neighbouring boards
    // do not match.
    const float plank = std::floor(u * 4);
    const float x = fract(u * 4);
    const float grain =
        0.5f + 0.5f * std::sin(2 * kPi * (x * 6 + 2.5f * fbm(u, v, 2, 12 + uint32_t(plank))));
    Rgba c = mix(rgb(120, 78, 40), rgb(166, 112, 62), grain);
    c = shade(c, 0.9f + 0.12f * lattice(int(plank), 0, 4, 13));
    // Falls to 0 at both edges of a plank, which leaves a dark line at 45 percent brightness
    // between boards.
    const float gap = smooth(0.0f, 0.03f, x) * smooth(0.0f, 0.03f, 1 - x);
    return shade(c, 0.45f + 0.55f * gap);
}

// Chevrons pointing along u, the axis the guide strips scroll along.
Rgba arrows(float u, float v) {
    const float x = v - 0.5f;
    const float y = fract(u * 2);
    // The band's middle slides back from 0.72 at the centre line to about 0.4 at the sides, so the
    // point faces growing u. With its soft edge it stays within 0.23 to 0.85 of the cell and is
    // never cut at a cell border.
    const float centre = 0.72f - std::abs(x) * 0.9f;
    const float inside =
        (1 - smooth(0.09f, 0.13f, std::abs(y - centre))) * (1 - smooth(0.36f, 0.4f, std::abs(x)));
    return {1.f, 0.85f, 0.15f, inside};
}

Rgba road(float u, float v) {
    const float n = fbm(u, v, 16, 14);
    Rgba c = mix(rgb(58, 58, 62), rgb(84, 84, 88), n);
    // Two dashes per tile along v, each filling the first half of its stretch.
    const bool dash = std::abs(u - 0.5f) < 0.018f && fract(v * 2) < 0.5f;
    return dash ? rgb(230, 230, 220) : c;
}

Rgba gravel(float u, float v) {
    const float n = noise(u, v, 64, 15), m = fbm(u, v, 8, 16);
    return shade(mix(rgb(150, 132, 104), rgb(190, 172, 140), n), 0.85f + 0.2f * m);
}

Rgba brick(float u, float v) {
    const float row = std::floor(v * 8);
    // Odd rows shift by half a brick. The number of rows has to stay even, or two unshifted rows
    // would meet where the tile repeats.
    const float x = fract(u * 4 + (int(row) % 2 ? 0.5f : 0.f));
    const float y = fract(v * 8);
    // 1 on the brick's face and 0 in the joint. Bricks are 1/4 wide and 1/8 high, so 5 percent of
    // the width and 10 percent of the height both come to 0.0125.
    const float mortar = std::min(smooth(0.f, 0.05f, x) * smooth(0.f, 0.05f, 1 - x),
                                  smooth(0.f, 0.1f, y) * smooth(0.f, 0.1f, 1 - y));
    const float tone =
        lattice(int(std::floor(u * 4 + (int(row) % 2 ? 0.5f : 0.f))), int(row), 32, 17);
    Rgba b = mix(rgb(150, 60, 44), rgb(184, 86, 60), tone);
    return mix(rgb(200, 196, 186), shade(b, 0.9f + 0.15f * noise(u, v, 64, 18)), mortar);
}

Rgba roof(float u, float v) {
    const float y = fract(v * 10);
    const float x = fract(u * 10 + (int(std::floor(v * 10)) % 2 ? 0.5f : 0.f));
    const float edge = smooth(0.f, 0.08f, x) * smooth(0.f, 0.08f, 1 - x);
    // Each row brightens from 0.6 to 1 along v and then drops back, which reads as one course of
    // tiles overlapping the next.
    return shade(rgb(160, 64, 44), (0.6f + 0.4f * y) * (0.7f + 0.3f * edge));
}

Rgba water(float u, float v) {
    const float n = fbm(u, v, 8, 19);
    // The noise shifts the six bands by up to two whole waves, enough to break up straight lines.
    const float ripple = 0.5f + 0.5f * std::sin(2 * kPi * (v * 6 + n * 2));
    return mix(rgb(40, 96, 150), rgb(100, 160, 210), ripple * 0.6f + n * 0.4f);
}

Rgba hay(float u, float v) {
    const float streak = noise(u * 1.f, v, 64, 20) * 0.6f + noise(u, v, 16, 21) * 0.4f;
    return mix(rgb(190, 160, 70), rgb(236, 212, 120), streak);
}

Rgba concrete(float u, float v) {
    const float n = fbm(u, v, 16, 22);
    const float x = fract(u * 2), y = fract(v * 2);
    // Darkens only the low edge of each slab, which is enough to draw one joint between
    // neighbours.
    const float joint = smooth(0, 0.01f, x) * smooth(0, 0.01f, y);
    return shade(mix(rgb(160, 160, 156), rgb(196, 196, 190), n), 0.75f + 0.25f * joint);
}

Rgba checker(float u, float v) {
    return (int(std::floor(u * 8)) + int(std::floor(v * 8))) % 2 ? rgb(230, 230, 230)
                                                                 : rgb(90, 90, 90);
}

// Coverage of a centred disc, soft over px on either side of r. With r = 0.48 and px = 0.008 it
// ends at 0.488, inside the image, so the rim is not clipped.
float disc(float u, float v, float r, float px) {
    const float d = std::hypot(u - 0.5f, v - 0.5f);
    return 1 - smooth(r - px, r + px, d);
}

Rgba circle(float u, float v) {
    return {1, 1, 1, disc(u, v, 0.48f, 0.008f)};
}

Rgba ringSprite(float u, float v) {
    return {1, 1, 1, disc(u, v, 0.48f, 0.008f) * (1 - disc(u, v, 0.36f, 0.008f))};
}

Rgba rounded(float u, float v) {
    const float r = 0.18f;
    // Distance beyond an inner square that is smaller by the corner radius. It is zero inside that
    // square, grows straight out at the sides and turns round the corners, so one test serves
    // both.
    const float dx = std::max(std::abs(u - 0.5f) - (0.5f - r), 0.f);
    const float dy = std::max(std::abs(v - 0.5f) - (0.5f - r), 0.f);
    const float d = std::hypot(dx, dy);
    return {1, 1, 1, 1 - smooth(r - 0.01f, r, d)};
}

Rgba wheel(float u, float v) {
    const float rim = disc(u, v, 0.48f, 0.008f) * (1 - disc(u, v, 0.38f, 0.008f));
    const float hub = disc(u, v, 0.12f, 0.008f);
    const float x = u - 0.5f, y = v - 0.5f;
    const float d = std::hypot(x, y);
    float spoke = 0;
    // Spokes at 270, 30 and 150 degrees.
    for (float a : {kPi / 2 + kPi, kPi / 6, 5 * kPi / 6}) {
        const float along = x * std::cos(a) + y * std::sin(a);
        const float across = std::abs(-x * std::sin(a) + y * std::cos(a));
        // The test on along keeps one half of the line through the hub; without it each spoke
        // would also stick out the other side. The limit of 0.4 ends it under the rim, which
        // starts near 0.38.
        if (along > 0 && d < 0.4f) spoke = std::max(spoke, 1 - smooth(0.035f, 0.045f, across));
    }
    const float a = std::max({rim, hub, spoke});
    return {0.2f + 0.8f * rim, 0.2f + 0.8f * rim, 0.2f + 0.8f * rim, a};
}

Rgba arrowSprite(float u, float v) {
    const float x = std::abs(u - 0.5f);
    // The head narrows to a point at v = 0.95. The shaft runs on to 0.52, past the head's base at
    // 0.5, so no gap opens between them.
    const bool head = v > 0.5f && x < (0.95f - v) * 0.95f;
    const bool shaft = v <= 0.52f && v > 0.08f && x < 0.13f;
    return {1, 1, 1, head || shaft ? 1.f : 0.f};
}

Rgba pedal(float u, float v) {
    Rgba c = rounded(u, v);
    const float groove = 0.5f + 0.5f * std::cos(2 * kPi * v * 6);
    // Grooves stay inside a plain border, and only brightness changes; the outline comes from
    // rounded.
    const float k =
        std::abs(u - 0.5f) < 0.36f && std::abs(v - 0.5f) < 0.42f ? 0.7f + 0.3f * groove : 1.f;
    return {k, k, k, c.a};
}

Rgba coin(float u, float v) {
    const float a = disc(u, v, 0.48f, 0.008f);
    const float inner = disc(u, v, 0.36f, 0.01f);
    Rgba c = mix(rgb(200, 150, 30), rgb(250, 210, 70), inner);
    // Set last, because both blended colours are opaque and mix would leave alpha at 1.
    c.a = a;
    return c;
}

Rgba stubble(float u, float v) {
    // Straw cut short in rows along v, bleached pale; grey-brown soil between.
    const float row = fract(u * 24 + 0.3f * noise(u, v, 8, 30));
    const float stalk = noise(u * 1.f, v, 128, 31);
    // Straw needs both a place in the row and high noise, so rows come out broken instead of
    // solid.
    if (row < 0.45f && stalk > 0.42f) return mix(rgb(206, 192, 152), rgb(238, 228, 192), stalk);
    return mix(rgb(138, 122, 96), rgb(170, 154, 122), fbm(u, v, 8, 32));
}

Rgba youngCrop(float u, float v) {
    // Rows of leafy green along v, soil showing between them.
    const float across = std::abs(fract(u * 16) - 0.5f);
    const float leaves = noise(u, v, 64, 33);
    // Leaf noise widens the half row from 0.22 to 0.36 of a cell, giving ragged edges.
    if (across < 0.22f + 0.14f * leaves) return mix(rgb(52, 116, 36), rgb(104, 168, 56), leaves);
    return shade(soil(u, v), 0.95f);
}

Rgba sprayed(float u, float v) {
    // The young crop wet: darker, bluer, with droplets catching the light.
    Rgba c = mix(shade(youngCrop(u, v), 0.7f), rgb(30, 70, 96), 0.22f);
    const float drop = noise(u, v, 64, 34);
    // The blend starts from 0 at the same 0.8 that admits a drop, so drops have no hard outline.
    if (drop > 0.8f) c = mix(c, rgb(190, 214, 228), 0.5f * smooth(0.8f, 0.9f, drop));
    return c;
}

Rgba particle(float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float a = std::clamp(1 - d, 0.f, 1.f);
    // Squaring thins the edge: halfway out alpha is 0.25, and it reaches 0 at the image's sides.
    return {1, 1, 1, a * a};
}

using Painter = Rgba (*)(float, float);

// makeTexture goes by position and reads only paint; value states which texture the row belongs
// to.
struct TexturePainter {
    Texture value;
    Painter paint;
};

// One painter per texture, in the enumeration's order (checked below).
constexpr TexturePainter kPainters[] = {
    {Texture::Furrows, furrows}, {Texture::Seeded, seeded},       {Texture::Soil, soil},
    {Texture::Grass, grass},     {Texture::Wheat, wheat},         {Texture::Wood, wood},
    {Texture::Arrows, arrows},   {Texture::Road, road},           {Texture::Gravel, gravel},
    {Texture::Brick, brick},     {Texture::Roof, roof},           {Texture::Water, water},
    {Texture::Hay, hay},         {Texture::Concrete, concrete},   {Texture::Checker, checker},
    {Texture::Stubble, stubble}, {Texture::Youngcrop, youngCrop}, {Texture::Sprayed, sprayed},
    {Texture::Circle, circle},   {Texture::Ring, ringSprite},     {Texture::Rounded, rounded},
    {Texture::Wheel, wheel},     {Texture::Arrow, arrowSprite},   {Texture::Pedal, pedal},
    {Texture::Coin, coin},       {Texture::Particle, particle},
};

// Stops the build if a texture is added or moved without its painter, since lookup by position
// would then paint the wrong one.
static_assert(std::size(kPainters) == kTextureCount && rowsInOrder(kPainters, 1),
              "one painter for every texture, in the enumeration's order");

}  // namespace

// None or a size of zero or less returns the image with no pixels painted.
TextureImage makeTexture(Texture texture, int size) {
    TextureImage img;
    if (texture == Texture::None || size <= 0) return img;
    // None has no row, so the texture numbered 1 is at index 0.
    const Painter paint = kPainters[size_t(texture) - 1].paint;
    img.width = img.height = size;
    img.rgba.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples texel centres: size 4 gives 0.125, 0.375, 0.625 and 0.875, so u and v never
            // reach 0 or 1.
            const Rgba c = paint((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            uint8_t* p = &img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Clamping comes first because a float outside the byte's range has no defined
            // conversion. Adding 0.5 rounds to nearest: 0.5 becomes 128.
            p[0] = uint8_t(std::clamp(c.r, 0.f, 1.f) * 255.f + 0.5f);
            p[1] = uint8_t(std::clamp(c.g, 0.f, 1.f) * 255.f + 0.5f);
            p[2] = uint8_t(std::clamp(c.b, 0.f, 1.f) * 255.f + 0.5f);
            p[3] = uint8_t(std::clamp(c.a, 0.f, 1.f) * 255.f + 0.5f);
        }
    return img;
}

}  // namespace fw
