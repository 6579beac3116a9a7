/*
 * Draws standing crop, and the chaff thrown out behind machines, as instanced OpenGL draws. init()
 * builds a single tile mesh, the stalk texture and both programs. prepare() splits the added areas
 * into tiles, culls and sorts them, and gathers runs that share a cutting surface and a level of
 * detail. draw() uploads those tiles and issues one draw per run, so prepare() has to come after
 * the last add() and before draw(). Areas and chaff sources stay until clear(), while the tile
 * lists are rebuilt by each prepare().
 */
#include "platform/render/crop_renderer.h"

#include "gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/culling.h"
#include "platform/render/gl_shaders.h"

namespace fw {

using namespace gl;

namespace {

// The crop vertex shader divides by this length written out as 2.0, so the two have to change
// together.
constexpr float kTile = 2;        // metres along each side of a tile, at most
// Has to stay a multiple of 4: buildTile() puts every fourth card first, and draw() counts on
// those being exactly a quarter of the indices.
constexpr int kCardsEachWay = 8;  // cards across a tile, in each direction
constexpr int kSegments = 2;      // along a card, so that the sway bends it
// Metres from the eye beyond which a tile draws half its cards, then a quarter.
constexpr float kHalfCards = 22, kQuarterCards = 45;
// A power of two, so that halve() gets down to a single texel without a remainder: 128, 64 and so
// on to 1, eight levels in all.
constexpr int kStalkTexture = 128;

// Card positions are in a tile of kTile metres, stretched to the tile's own size; the stalk
// texture's u runs in metres along the card, v up the stalks; `dir` 0 runs along the tile's X,
// 1 along its Z.
const char* const kCropVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aCard;
layout(location = 2) in vec4 iOrigin;
layout(location = 3) in vec4 iAxes;
layout(location = 4) in vec4 iExtent;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vWorld;
out vec2 vUv;
out float vUp;
out float vAbove;
out vec4 vColor;
void main() {
    vec2 l = aPos.xz * iExtent.xy / 2.0;  // kTile
    vColor = iColor;
    vUv = vec2(aCard.x / 0.5, aPos.y);
    vUp = aPos.y;
    vec2 xz = iOrigin.xz + iAxes.xy * l.x + iAxes.zw * l.y;
    // Each card a little taller or shorter than its neighbours.
    float h = iOrigin.w * (0.88 + 0.24 * fract(aCard.y * 7.13 + iExtent.z));
    float up = aPos.y * h;
    // Gusts roll across the field; the heads bend most.
    float gust = sin(uTime * 1.6 - dot(xz, vec2(0.31, 0.17))) * 0.5 + 0.5;
    float sway = (0.05 + 0.16 * gust) * aPos.y * aPos.y * iOrigin.w;
    xz += vec2(0.8, 0.6) * sway + vec2(0.6, -0.8) * 0.04 * sin(uTime * 2.3 + aCard.y * 40.0)
        * aPos.y;
    vWorld = vec3(xz.x, iOrigin.y + up, xz.y);
    vAbove = up;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The cut map turns a world position into texture coordinates in x and z; outside 0 to 1 the crop
// stands whole, so a clamped edge texel cannot cut stalks beyond the field. A cell counts as cut
// when its alpha is above one half, which is how FieldSurface marks painted cells. Fog is held to
// 0.7 of its colour: with fog from 100 to 400 m, a stalk 250 m away has f = 0.5 and takes 35
// percent fog.
const char* const kCropFs = R"(
in vec3 vWorld;
in vec2 vUv;
in float vUp;
in float vAbove;
in vec4 vColor;
uniform sampler2D uStalks;
uniform sampler2D uCut;
uniform int uUseCut;
uniform mat4 uCutMap;
uniform float uStubble;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec4 t = texture(uStalks, vUv);
    if (t.w < 0.5) discard;
    vec3 c = t.rgb * vColor.rgb;
    // Deep in the crop it is darker: the stalks shade each other.
    float depth = 0.5 + 0.5 * vUp;
    if (uUseCut == 1) {
        vec2 st = (uCutMap * vec4(vWorld, 1.0)).xz;
        if (st.x >= 0.0 && st.y >= 0.0 && st.x <= 1.0 && st.y <= 1.0 &&
            texture(uCut, st).w > 0.5) {
            // Cut: only the stubble stands, bleached and lit from above.
            if (vAbove > uStubble) discard;
            c = mix(c, vec3(0.9, 0.86, 0.72), 0.8);
            depth = 1.0;
        }
    }
    float ndl = max(-uLightDir.y, 0.0) * 0.8 + 0.2;
    vec3 lit = c * (uAmbient * 1.25 + (1.0 - uAmbient) * uLightColor * ndl) * depth;
    float d = length(vWorld - uCamPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, f * 0.7), 1.0);
}
)";

// Each straw is born at the spout in turn and flies out behind, falling, for a second and a
// half; where it is in its flight follows from the time and its number alone.
const char* const kChaffVs = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform float uTime;
uniform vec3 uOrigin;
uniform vec3 uBack;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out float vShade;
float hash(float n) { return fract(sin(n * 12.9898) * 43758.5453); }
void main() {
    float i = float(gl_InstanceID);
    float life = 1.5;
    float age = fract(uTime / life + hash(i)) * life;
    vec3 side = normalize(cross(vec3(0.0, 1.0, 0.0), uBack));
    vec3 v = uBack * (3.0 + 3.0 * hash(i + 0.1)) + side * (hash(i + 0.2) - 0.5) * 5.0
        + vec3(0.0, 1.0 + 2.0 * hash(i + 0.3), 0.0);
    vec3 p = uOrigin + v * age + vec3(0.0, -4.0, 0.0) * age * age;
    p.y = max(p.y, 0.1);
    float size = 0.06 + 0.1 * hash(i + 0.4);
    // A straw turns as it flies: its long side swings round.
    float spin = uTime * 6.0 + i;
    vec3 along = uCamRight * cos(spin) + uCamUp * sin(spin);
    vec3 across = uCamUp * cos(spin) - uCamRight * sin(spin);
    vec3 w = p + along * aCorner.x * size * 2.5 + across * aCorner.y * size * 0.5;
    vShade = 0.75 + 0.35 * hash(i + 0.5);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The shade arrives between 0.75 and 1.1, so the brightest straws may pass 1 in red and are
// clamped by an ordinary colour buffer.
const char* const kChaffFs = R"(
in float vShade;
out vec4 fragColor;
void main() {
    fragColor = vec4(vec3(0.93, 0.84, 0.56) * vShade, 1.0);
}
)";

// The vertex shader derives each straw from gl_InstanceID alone, so raising this needs no larger
// buffer, just more vertices per draw.
constexpr int kStraws = 240;  // in the air at once behind a machine

// The layout is what init() describes to attributes 0 and 1; the offsets there follow the fields,
// but the component counts are written out as 3.
struct CardVertex {
    Vec3 pos;   // tile metres, and v up the stalks
    Vec3 card;  // metres along the card, its seed, its direction
};

// Scrambles the bits so that neighbouring inputs give unrelated results. The same input gives the
// same output on each run, and unsigned overflow simply wraps. Zero maps to zero.
uint32_t mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

// Takes the low 16 bits to a number from 0 to 1, both ends included, so a caller scaling it to an
// index has to allow for the full 1.
float unit(uint32_t h) {
    return float(h & 0xffffu) / 65535.f;
}

// Cards spread evenly over the tile come first, so that a distant tile draws the first half or
// quarter of the indices only and still covers its ground.
void buildTile(std::vector<CardVertex>& v, std::vector<uint32_t>& idx) {
    // With a 2 m tile and 8 cards this is 0.25 m.
    const float spacing = kTile / float(kCardsEachWay);
    // Step 4 emits cards 0 and 4, step 2 adds 2 and 6, step 1 the odd ones. In both directions
    // that is 4, then 8, then 16 cards, so each cut-off point falls on an evenly spaced set.
    for (int step : {4, 2, 1})
        for (int k = 0; k < kCardsEachWay; ++k)
            for (int dir = 0; dir < 2; ++dir) {
                // The second test skips cards that an earlier, coarser step has already emitted:
                // at step 2, card 4 is dropped because it went in at step 4.
                if (k % step != 0 || (step < 4 && k % (step * 2) == 0)) continue;
                // k * 2 + dir differs for each card, so crossing cards with the same k get their
                // own offset and seed.
                const uint32_t h = mix32(uint32_t(k * 2 + dir) * 2654435761u);
                // The jitter keeps a card within the middle of its own slot, so neighbours cannot
                // meet or leave the tile. Card 3 lands between 0.825 and 0.925 m.
                const float across = (float(k) + 0.3f + 0.4f * unit(h)) * spacing;
                const float seed = unit(mix32(h));
                const auto base = uint32_t(v.size());
                // Two segments need three pairs of vertices, foot then top, which makes six
                // vertices a card.
                for (int s = 0; s <= kSegments; ++s) {
                    const float along = kTile * float(s) / float(kSegments);
                    for (float up : {0.f, 1.f}) {
                        const Vec3 p = dir == 0 ? Vec3(along, up, across) : Vec3(across, up, along);
                        // Adding the seed to the length shifts the stalk texture, so that cards do
                        // not all show the same stalks. The shader divides by 0.5, so the picture
                        // repeats every half metre.
                        v.push_back({p, Vec3(along + seed, seed, float(dir))});
                    }
                }
                for (uint32_t s = 0; s < uint32_t(kSegments); ++s) {
                    // Vertex a is the foot and a + 1 the top, with a + 2 and a + 3 the same one
                    // step along. The first card's first segment becomes 0, 2, 1 and 1, 2, 3.
                    const uint32_t a = base + s * 2;
                    idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
                }
            }
}

// Stalks with ears on a clear ground, a card's worth across; rows from v = 0 (the ground) up.
std::vector<uint8_t> stalkPixels(int n) {
    // Zeroed pixels are fully clear, so whatever put() does not touch is later discarded by the
    // fragment shader.
    std::vector<uint8_t> px(size_t(n) * size_t(n) * 4, 0);
    auto put = [&](int x, int y, Vec3 c) {
        // Wraps round sideways to match GL_REPEAT, so a stalk leaning over the edge carries on at
        // the other side. The second modulo is for negatives: -1 % 128 is -1 in C++, and becomes
        // 127.
        x = ((x % n) + n) % n;
        // Rows are dropped rather than wrapped, or the tips would appear at the foot.
        if (y < 0 || y >= n) return;
        uint8_t* p = &px[(size_t(y) * size_t(n) + size_t(x)) * 4];
        // The clamp matters because tinting can pass 1: an ear's red of 0.96 times a tint of 1.15
        // is 1.104, which would not fit a byte.
        p[0] = uint8_t(std::clamp(c.x, 0.f, 1.f) * 255);
        p[1] = uint8_t(std::clamp(c.y, 0.f, 1.f) * 255);
        p[2] = uint8_t(std::clamp(c.z, 0.f, 1.f) * 255);
        p[3] = 255;
    };
    const int stalks = n / 4;
    for (int i = 0; i < stalks; ++i) {
        // The added 17 keeps stalk 0 from hashing zero, which mix32() would return unchanged.
        const uint32_t h = mix32(uint32_t(i) * 0x9e3779b9u + 17u);
        const float x0 = float(n) * unit(h);
        // At most 0.06 of the width to either side, under 8 texels at 128.
        const float lean = (unit(mix32(h + 1)) - 0.5f) * 0.12f * float(n);
        // Tops fall between 0.8 and 0.97 of the height, so they stay inside the picture; the ear
        // takes the uppermost 0.22 below that.
        const float top = (0.8f + 0.17f * unit(mix32(h + 2))) * float(n);
        const float ear = top - 0.22f * float(n);
        const float tint = 0.85f + 0.3f * unit(mix32(h + 3));
        for (int y = 0; y < int(top); ++y) {
            const float v = float(y) / float(n);
            // Squaring the height keeps the foot upright and puts most of the lean near the top.
            const float x = x0 + lean * v * v;
            if (float(y) < ear) {
                // Stalk: greener at the foot, straw above.
                const Vec3 c = glm::mix(Vec3(0.5f, 0.46f, 0.2f), Vec3(0.84f, 0.66f, 0.3f), v);
                put(int(x), y, c * tint);
                // The lowest third is two texels wide, the second one darker, which gives the foot
                // some body.
                if (v < 0.35f) put(int(x) + 1, y, c * tint * 0.85f);
            } else {
                // Ear: plump and bright, its grains in rows.
                const float e = (float(y) - ear) / (top - ear);
                // The half width starts at 0.6 texels, swells to 2.2 a little below the middle of
                // the ear, and is back near 0.6 from e = 0.87 on, where min() holds the sine at
                // its end.
                const float w = 1.6f * std::sin(3.14159f * std::min(1.f, e * 1.15f)) + 0.6f;
                for (int dx = int(std::floor(x - w)); dx <= int(std::ceil(x + w)); ++dx) {
                    // Every third diagonal is darker, which reads as rows of grain.
                    const float grain = (y + dx) % 3 == 0 ? 0.82f : 1.f;
                    put(dx, y, Vec3(0.96f, 0.74f, 0.3f) * tint * grain);
                }
            }
        }
        // Awns above the ear.
        for (int y = int(top); y < std::min(n, int(top) + n / 14); ++y)
            put(int(x0 + lean + float(y - int(top)) * 0.3f), y, Vec3(0.94f, 0.8f, 0.45f));
    }
    return px;
}

// The smaller copies keep what stands: a texel stays solid when any of the four below it is,
// so a distant crop stays dense instead of thinning to nothing.
std::vector<uint8_t> halve(const std::vector<uint8_t>& src, int n) {
    // n has to be even, as each result texel reads a full block of two by two.
    const int m = n / 2;
    std::vector<uint8_t> dst(size_t(m) * size_t(m) * 4, 0);
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x) {
            // Colours are averaged over the solid texels alone. Clear ones are black, so one solid
            // texel of 200 among three clear ones stays 200 instead of fading to 50.
            int rgb[3] = {0, 0, 0}, solid = 0;
            for (int k = 0; k < 4; ++k) {
                const uint8_t* p =
                    &src[(size_t(2 * y + k / 2) * size_t(n) + size_t(2 * x + k % 2)) * 4];
                // Alpha is either 0 or 255 at each level made here, so the threshold merely tells
                // the two apart.
                if (p[3] < 128) continue;
                ++solid;
                for (int c = 0; c < 3; ++c) rgb[c] += p[c];
            }
            uint8_t* q = &dst[(size_t(y) * size_t(m) + size_t(x)) * 4];
            // Leaves the texel clear and keeps the division below from having a zero divisor.
            if (solid == 0) continue;
            for (int c = 0; c < 3; ++c) q[c] = uint8_t(rgb[c] / solid);
            q[3] = 255;
        }
    return dst;
}

}  // namespace

// Defined here so that the header needs no GL types. The zero names and -1 locations are values GL
// ignores when deleting or setting uniforms, so a partly built set can still be released.
struct CropRenderer::Gl {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, instances = 0, stalks = 0;
    GLuint chaff = 0, chaffVao = 0, chaffVbo = 0;
    GLint chaffViewProj = -1, chaffTime = -1, chaffOrigin = -1, chaffBack = -1, chaffRight = -1,
          chaffUp = -1;
    GLsizei indices = 0;
    // init() fills these by position, so a uniform added or moved here has to move in that list as
    // well.
    struct {
        GLint viewProj, time, stalks, cut, useCut, cutMap, stubble, lightDir, lightColor, ambient,
            camPos, fogColor, fog;
    } u{};
};

CropRenderer::CropRenderer() = default;
// Makes no GL calls; the GL objects are released by shutdown(), which has to run first while the
// context is still current.
CropRenderer::~CropRenderer() {
    delete gl_;
}

// Returns false as soon as a program fails to build, leaving what was already made in gl_ for
// shutdown() to release. Calling it again without shutdown() in between would overwrite the names
// of live objects.
bool CropRenderer::init(std::string& error) {
    if (!gl_) gl_ = new Gl;
    Gl& g = *gl_;
    g.program = program(kCropVs, kCropFs, error);
    if (!g.program) return false;
    auto L = [&](const char* n) { return glGetUniformLocation(g.program, n); };
    g.u = {L("uViewProj"), L("uTime"),     L("uStalks"),   L("uCut"),        L("uUseCut"),
           L("uCutMap"),   L("uStubble"),  L("uLightDir"), L("uLightColor"), L("uAmbient"),
           L("uCamPos"),   L("uFogColor"), L("uFog")};

    std::vector<CardVertex> verts;
    std::vector<uint32_t> idx;
    buildTile(verts, idx);
    // 16 cards of 12 indices give 192; draw() halves this number for distant tiles.
    g.indices = GLsizei(idx.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glGenBuffers(1, &g.instances);
    // Bound before the element buffer, because that binding is recorded in the vertex array;
    // draw() then has to bind the array alone.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(CardVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CardVertex),
                          reinterpret_cast<void*>(offsetof(CardVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(CardVertex),
                          reinterpret_cast<void*>(offsetof(CardVertex, card)));
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    // One step per instance instead of per vertex. The pointers are left to draw(), since they
    // move with the first tile of each run.
    for (GLuint loc = 2; loc <= 5; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    // Unbound so that later buffer work cannot alter the recorded state.
    glBindVertexArray(0);

    glGenTextures(1, &g.stalks);
    glBindTexture(GL_TEXTURE_2D, g.stalks);
    std::vector<uint8_t> level = stalkPixels(kStalkTexture);
    int n = kStalkTexture, mip = 0;
    // The chain has to reach 1 by 1: with a mipmapped filter, GL treats a texture lacking levels
    // as incomplete. The size test sits after the upload so that the last level goes in too.
    for (;;) {
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
        if (n == 1) break;
        level = halve(level, n);
        n /= 2;
        ++mip;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeats along the card, whose u runs on for metres, but clamps upwards so that filtering
    // does not mix the foot into the tips.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    g.chaff = program(kChaffVs, kChaffFs, error);
    if (!g.chaff) return false;
    auto C = [&](const char* n) { return glGetUniformLocation(g.chaff, n); };
    g.chaffViewProj = C("uViewProj");
    g.chaffTime = C("uTime");
    g.chaffOrigin = C("uOrigin");
    g.chaffBack = C("uBack");
    g.chaffRight = C("uCamRight");
    g.chaffUp = C("uCamUp");
    // Two triangles over a square from -1 to 1. The shader scales x by 2.5 and y by 0.5 times the
    // straw's size, so a straw is five times as long as it is wide.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &g.chaffVao);
    glGenBuffers(1, &g.chaffVbo);
    glBindVertexArray(g.chaffVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.chaffVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

// Needs the context current. Does nothing before init(), and a second call is harmless because all
// names have gone back to zero.
void CropRenderer::shutdown() {
    if (!gl_) return;
    Gl& g = *gl_;
    glDeleteProgram(g.program);
    glDeleteProgram(g.chaff);
    const GLuint arrays[] = {g.vao, g.chaffVao};
    glDeleteVertexArrays(2, arrays);
    const GLuint buffers[] = {g.vbo, g.ibo, g.instances, g.chaffVbo};
    glDeleteBuffers(4, buffers);
    glDeleteTextures(1, &g.stalks);
    // A zero program is also what makes draw() return early until init() has run again.
    g = Gl{};
}

// Works in three passes: cut each area into tiles and keep those in sight, sort them, then copy
// them out while opening a group wherever the surface or level changes. areas_ is left alone, so
// it can be called again for another camera.
void CropRenderer::prepare(const Frustum& sight, const Vec3& camPos) {
    tiles_.clear();
    groups_.clear();
    // Near and far tiles of each cutting surface in runs of their own.
    struct Kept {
        size_t key;
        float distance;
        Tile tile;
    };
    std::vector<Kept> kept;
    // A run's key is its index here, in order of first appearance, so that the order of runs
    // follows the areas and not the addresses of their surfaces.
    std::vector<std::pair<const void*, int>> keys;
    for (const CropArea& a : areas_) {
        // Written as a negated test so that a NaN size is skipped as well. The lower limit also
        // guarantees at least one tile each way below, hence no division by zero.
        if (!(a.size.x > 0.01f && a.size.y > 0.01f && a.size.x * a.size.y < 1e6f)) continue;
        // Equal tiles as near kTile as fit, so that no card is wasted at the edges.
        const int nx = int(std::ceil(a.size.x / kTile - 1e-3f));
        // The small allowance stops rounding noise from adding a tile: 6.0001 m gives 3, not 4. A
        // side of 5 m gives 3 tiles of about 1.67 m.
        const int nz = int(std::ceil(a.size.y / kTile - 1e-3f));
        const Vec2 ext(a.size.x / float(nx), a.size.y / float(nz));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < nz; ++j) {
                const Vec2 at = Vec2(a.corner.x, a.corner.z) + a.alongX * (ext.x * float(i)) +
                                a.alongZ * (ext.y * float(j));
                const Vec2 mid = at + a.alongX * (ext.x * 0.5f) + a.alongZ * (ext.y * 0.5f);
                const Vec3 centre(mid.x, a.corner.y + a.height * 0.5f, mid.y);
                // Half the tile's diagonal, plus room for cards up to 1.12 times the height and
                // for their sway. A tile of 2 by 2 m with 1 m stalks gets 1.5 + 0.3 = 1.8 m.
                const float r =
                    0.5f * std::sqrt(ext.x * ext.x + ext.y * ext.y + a.height * a.height) +
                    0.3f * a.height;
                if (!sight.mayContain(Sphere{centre, r})) continue;
                // Measured to the near side of the sphere, and negative when the eye is inside it,
                // which still picks full detail. A tile 23 m away with radius 1.8 m counts as 21.2
                // and keeps all its cards.
                const float far = glm::distance(centre, camPos) - r;
                const int lod = far < kHalfCards ? 0 : far < kQuarterCards ? 1 : 2;
                const auto key = std::pair{a.cut, lod};
                auto it = std::find(keys.begin(), keys.end(), key);
                if (it == keys.end()) it = keys.insert(keys.end(), key);
                // Depends on the tile's place in its area alone, so card heights do not flicker
                // from frame to frame.
                const float seed = float(mix32(uint32_t(i * 7919 + j)) & 0xffu) / 255.f;
                kept.push_back({size_t(it - keys.begin()), glm::distance(centre, camPos),
                                Tile{Vec4(at.x, a.corner.y, at.y, a.height),
                                     Vec4(a.alongX, a.alongZ), Vec4(ext, seed, 0), a.color}});
            }
    }
    // Near to far within each run: what a near card hides is never shaded.
    std::sort(kept.begin(), kept.end(), [&](const Kept& x, const Kept& y) {
        // The level is compared before the surface, so all nearby runs are drawn ahead of the
        // distant ones.
        const int lx = keys[x.key].second, ly = keys[y.key].second;
        if (lx != ly) return lx < ly;
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    for (const Kept& k : kept) {
        const auto [cut, lod] = keys[k.key];
        // Comparing with the last group is enough, because sorting has put tiles of equal key side
        // by side. `first` is the index its first tile is about to take in tiles_.
        if (groups_.empty() || groups_.back().cut != cut || groups_.back().lod != lod)
            groups_.push_back(Group{cut, lod, int(tiles_.size()), 0});
        ++groups_.back().count;
        tiles_.push_back(k.tile);
    }
    tilesDrawn_ = int(tiles_.size());
}

// Called by draw(), which has checked that gl_ exists. It makes one draw per source and leaves its
// own program bound, so the crop's program has to be set afterwards.
void CropRenderer::drawChaff(const CropView& view) {
    const Gl& g = *gl_;
    glUseProgram(g.chaff);
    glUniformMatrix4fv(g.chaffViewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform1f(g.chaffTime, view.time);
    glUniform3fv(g.chaffRight, 1, glm::value_ptr(view.camRight));
    glUniform3fv(g.chaffUp, 1, glm::value_ptr(view.camUp));
    glBindVertexArray(g.chaffVao);
    // Culling stays disabled on return, here and in draw(), so a later pass that wants it has to
    // enable it.
    glDisable(GL_CULL_FACE);
    for (const auto& [origin, back] : chaff_) {
        glUniform3fv(g.chaffOrigin, 1, glm::value_ptr(origin));
        // Must not point straight up or down: the shader crosses it with the up axis and
        // normalizes the result.
        glUniform3fv(g.chaffBack, 1, glm::value_ptr(back));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, kStraws);
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

void CropRenderer::draw(const CropView& view, const CutTexture& cutTexture) {
    // Reset ahead of the early returns, so the count never carries over from an earlier frame.
    drawCalls_ = 0;
    if (!gl_ || !gl_->program) return;
    // Comes before the test for tiles, so that chaff still flies when no crop is in sight.
    if (!chaff_.empty()) drawChaff(view);
    if (tiles_.empty()) return;
    const Gl& g = *gl_;
    glUseProgram(g.program);
    glUniformMatrix4fv(g.u.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform1f(g.u.time, view.time);
    glUniform3fv(g.u.lightDir, 1, glm::value_ptr(view.lightDir));
    glUniform3fv(g.u.lightColor, 1, glm::value_ptr(view.lightColor));
    glUniform1f(g.u.ambient, view.ambient);
    glUniform3fv(g.u.camPos, 1, glm::value_ptr(view.camPos));
    glUniform3fv(g.u.fogColor, 1, glm::value_ptr(view.fogColor));
    glUniform2fv(g.u.fog, 1, glm::value_ptr(view.fog));
    glUniform1f(g.u.stubble, 0.14f);
    glUniform1i(g.u.stalks, 0);
    // Sampler uniforms take unit numbers, so this 2 has to agree with GL_TEXTURE2 in the loop.
    glUniform1i(g.u.cut, 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.stalks);
    glBindVertexArray(g.vao);
    // Has to stay bound through the loop, as glVertexAttribPointer takes its buffer from this
    // binding.
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tiles_.size() * sizeof(Tile)), tiles_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);  // cards are seen from both sides
    for (const Group& grp : groups_) {
        Mat4 map(1.f);
        // The callback runs in the middle of the pass, so it has to leave the program, the vertex
        // array, the instance buffer and the texture on unit 0 as they are. It is not called for
        // an area without a surface.
        const unsigned texture = grp.cut ? cutTexture(grp.cut, map) : 0;
        glUniform1i(g.u.useCut, texture ? 1 : 0);
        glUniformMatrix4fv(g.u.cutMap, 1, GL_FALSE, glm::value_ptr(map));
        glActiveTexture(GL_TEXTURE2);
        // WebGL wants a texture bound to every sampler the program has, read or not.
        glBindTexture(GL_TEXTURE_2D, texture ? texture : g.stalks);
        // Moving the pointers stands in for a base instance, which WebGL 2 lacks. Locations 2 to 5
        // follow the four fields of Tile in order; with 64-byte tiles, a run starting at tile 10
        // reads from byte 640.
        const auto base = size_t(grp.first) * sizeof(Tile);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, GLsizei(sizeof(Tile)),
                                  reinterpret_cast<void*>(base + k * sizeof(Vec4)));
        // 192, 96 or 48 indices, that is 16, 8 or 4 whole cards. It works because buildTile() put
        // the evenly spread cards first.
        const GLsizei count = g.indices >> grp.lod;
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, grp.count);
        ++drawCalls_;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace fw
