// The scene renderer: what a scene's renderers, lights and camera ask for, as GL 3.3 core calls.
//
// Assumes: a current GL 3.3 core (or WebGL 2) context from init() to shutdown(); a scene whose
// data the loader has checked (mesh and texture names are enumerations, so every one is known).
// Does: init() compiles the programs, uploads every named mesh (and the far copies after
// them) and the procedural textures. prepare() walks the scene with no GL call: the frame's
// size and quality, the camera, the light and its shadow window, every live renderer as an
// item, then culling, the far copies, sorting and instanced batches, particles and trails.
// submit() issues the frame: the field surfaces' changed rows, the shadow pass, the lit
// programs' uniforms, the camera pass (solid near to far, the crop, the sky behind, then what
// is see-through back to front), the effects; drawn at fewer pixels, it is scaled up last.
// Guarantees: the frame is the same from the same scene, size and quality; GL state is left
// with depth writes on, no blending, nothing bound.

#include "platform/render/gl_renderer.h"

#include "gl_api.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/component_lists.h"
#include "platform/render/crop_renderer.h"
#include "platform/render/culling.h"
#include "platform/render/draw_batches.h"
#include "platform/render/field_surface.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/mesh_names.h"
#include "platform/render/meshes.h"
#include "platform/render/mip_chain.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/quality_ladder.h"
#include "platform/render/render_components.h"
#include "platform/render/scaled_target.h"
#include "platform/render/sky_pass.h"
#include "platform/render/wheel_tracks.h"
#include "platform/render/world_transforms.h"

namespace fw {

using namespace gl;

namespace {

// Buffers of one built-in mesh; the vertex array remembers the attribute layout and the index
// buffer. `count` is the number of indices, not of triangles or vertices.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool twoSided = false;  // flat meshes are seen from both sides
};

struct GpuTexture {
    GLuint id = 0;
    bool cutout = false;
};

// Corner of a particle or trail quad, already in world space, so it is drawn with the
// view-projection alone. The attribute offsets set up in init() follow this layout.
struct FxVertex {
    Vec3 pos;
    Vec2 uv;
    Vec4 color;
};

// Points a trail has passed, each with the time it was laid, oldest at the front so that expiry
// only pops from there. `seen` marks the trails still in use this frame; prepare() drops the rest.
struct Trail {
    std::deque<std::pair<Vec3, double>> points;
    bool seen = false;
};

// A field surface's cells as a texture of their own, kept in a slot after the procedural ones.
struct SurfaceTexture {
    int slot = -1;
    uint64_t uploaded = 0;  // the surface's version the texture holds
    MipChain mips;
};

// Rows first..last of one level of the bound texture.
void sendRows(int level, int width, int first, int last, const uint8_t* rgba) {
    if (last < first) return;
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, first, width, last - first + 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba + size_t(first) * size_t(width) * 4);
}

// Scrambles the bits of a number, so that neighbouring particle indices give unrelated values.
// Each step can be undone (a shift-xor, an odd factor), so two different inputs never give the
// same result; 0 stays 0.
uint32_t mixBits(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

// Maps the low 24 bits to 0..1 with both ends included. A float holds every 24-bit integer
// exactly, so the conversion loses nothing.
float unit(uint32_t h) {
    return float(h & 0xffffffu) / float(0xffffff);
}

bool isDrawn(const Component* c) {
    return c->object().activeInHierarchy() && c->isLive();
}

// Asks for the extensions one by one, because a core profile no longer offers them as a single
// string. Comparing whole names also keeps a longer name with the same beginning from matching.
bool hasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))))
            if (name == e) return true;
    return false;
}

// A depth texture read through a comparing sampler, as the shadow lookup wants.
GLuint depthTexture(int size) {
    // The texture gets storage but no contents, and stays bound to the active unit when this
    // returns. Callers own the returned id.
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With the compare mode on, a lookup returns the result of reference <= stored depth instead
    // of the depth itself. Linear filtering then blends the results of those comparisons, which
    // softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

// The flat meshes are seen from both sides.
bool twoSided(Mesh mesh) {
    switch (mesh) {
        case Mesh::Plane:
        case Mesh::Quad:
        case Mesh::Cloth:
            return true;
        default:
            return false;
    }
}

// The procedural textures are uploaded first, in the enumeration's order; None is no texture.
int textureSlot(Texture t) {
    return t == Texture::None ? -1 : int(t) - 1;
}

}  // namespace

// Needs a current GL context. If the driver gives no name, an empty one is searched, nothing
// matches, and the renderer counts as hardware.
bool softwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view n = name ? name : "";
    // Mesa's, and the browser's WebGL on SwiftShader.
    for (std::string_view s : {"llvmpipe", "softpipe", "SwiftShader"})
        if (n.find(s) != n.npos) return true;
    return false;
}

struct GlRenderer::Impl {
    // The lit program four times: without discard for opaque surfaces, so that a rasterizer can
    // test depth before shading, and with it for cut-out textures; each once plainly lit, and
    // once with the looks that glow and move, whose branches a software rasterizer pays for on
    // every fragment.
    struct Lit {
        GLuint id = 0;
        struct {
            GLint viewProj, lightViewProj, uvST, tex, shadow, useTex, useShadow, lightDir,
                lightColor, ambient, camPos, fogColor, fog, shadowTexel, look, time, skyLight,
                groundLight;
        } u{};
    };
    std::array<Lit, 4> lit;  // by litVariant()
    GLuint shadow = 0, shadowSolid = 0, fx = 0;
    struct {
        GLint lightViewProj, uvST, tex;
    } su{};
    GLint solidLightViewProj = -1;
    GLuint instanceVbo = 0;
    std::vector<Instance> instances;
    std::vector<Batch> cameraBatches, shadowBatches;
    struct {
        GLint viewProj, tex, useTex;
    } fu{};

    std::vector<int> meshIndex;  // by Mesh
    std::vector<GpuMesh> meshes;
    std::vector<MeshBounds> meshBounds;
    std::vector<int> farMesh;  // per mesh: its coarse copy for when it is small on screen, or -1
    std::vector<float> farPixels;  // per mesh: the radius on screen under which it stands in
    bool software = false;
    std::vector<GpuTexture> textures;
    GLuint shadowFbo = 0, shadowTex = 0;
    // Bound in the shadow map's place when there are no shadows: WebGL refuses a draw whose
    // comparing sampler has no depth texture, even one the shader does not read.
    GLuint noShadowTex = 0;
    // Side length the shadow texture was made with, 0 when there is none. submit() makes a new
    // texture when the wanted size differs.
    int shadowAlloc = 0;
    GLuint fxVao = 0, fxVbo = 0;
    size_t fxCapacity = 0;
    int quadMesh = -1, planeMesh = -1, particleTex = -1;

    // The prepared frame, drawn at drawWidth x drawHeight and scaled up to the window's size.
    int width = 0, height = 0;
    int drawWidth = 0, drawHeight = 0;
    ScaledTarget scaled;
    bool hasCamera = false;
    Vec4 clear{0.55f, 0.75f, 0.95f, 1.f};
    Mat4 viewProj{1.f}, lightViewProj{1.f};
    Vec3 camPos{0.f}, camRight{1, 0, 0}, camUp{0, 1, 0}, camFwd{0, 0, 1};
    float farPlane = 1000;
    float time = 0;  // game seconds, for what moves in the shaders
    Vec3 lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
    Vec3 lightColor{1.f};
    float ambient = 0.4f;
    bool shadows = true;
    SkyPass sky;
    bool drawSky = false;
    SkyPass::Look skyLook;
    Vec3 fogColor{0.55f, 0.75f, 0.95f};
    float shadowTexel = 1.f / 2048.f;
    std::vector<DrawItem> items;
    std::vector<FxVertex> particles, trails;
    std::map<const TrailRenderer*, Trail> trailState;
    ComponentLists<MeshRenderer, SpriteRenderer, ParticleSystem, TrailRenderer, Camera, Light,
                   FieldSurface, FieldMarker>
        parts;
    size_t proceduralTextures = 0;
    std::map<const FieldSurface*, SurfaceTexture> surfaceTextures;
    std::vector<const FieldSurface*> surfacesDrawn;
    std::vector<GLuint> doomedTextures;  // of a scene no longer drawn

    // The steps of init(), in order.
    bool compilePrograms(std::string& error);
    void uploadMeshes();
    void uploadTextures();
    void makeFxBuffers();

    // The steps of prepare(), in order.
    void startFrame(int width, int height, double now);
    void forgetScene(const Scene* scene);
    void viewFrom(const Camera& camera);
    void lightFrom(const Light* light, double now);
    void frameShadows(const RenderQuality& q);
    void collectItems();
    void cullAndBatch(const Camera& camera);
    void addParticles(double now, Stats& stats);
    void addTrails(double now, Stats& stats);
    void addTracks(Stats& stats);

    // The passes of submit(), in order.
    void shadowPass(int mapSize, Stats& stats);
    void setLitUniforms();
    void cameraPass(Stats& stats);
    void fxPass(Stats& stats);

    void addSurfaces(std::vector<DrawItem>& out);
    void uploadSurfaces();
    CropRenderer crops;
    ParticleRenderer smoke;  // exhaust, dust, spray and water
    WheelTracks tracks;      // drawn with the trails
    int cropMesh = -1;
    void addCrop(const MeshRenderer& m);
    void addCrop(const FieldSurface& f);
    void addChaff(const FieldMarker& m);
    void drawCrops();
    int upload(Mesh mesh, const MeshData& data);
    const Scene* trailScene = nullptr;
};

// No GL object is made here, so a renderer can be constructed before there is a context.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it. It frees no GL objects: shutdown() must have run while the context was still current.
GlRenderer::~GlRenderer() = default;

// Sends one mesh to the GPU; returns its index.
int GlRenderer::Impl::upload(Mesh mesh, const MeshData& data) {
    Impl& I = *this;
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
    for (GLuint loc = 3; loc <= 10; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    m.count = GLsizei(data.indices.size());
    m.twoSided = twoSided(mesh);
    I.meshes.push_back(m);
    I.meshBounds.push_back(boundsOf(data));
    return int(meshes.size()) - 1;
}

// The lit variants, the shadow and effect programs, the sky's; false with `error` set if one
// does not build.
bool GlRenderer::Impl::compilePrograms(std::string& error) {
    for (size_t variant = 0; variant < lit.size(); ++variant) {
        Lit& l = lit[variant];
        // A software rasterizer samples the shadow map once, filtered; a GPU four times.
        std::string defines = variant & 1 ? "#define CUTOUT 1\n" : "";
        if (variant & 2) defines += "#define LOOKS 1\n";
        if (software) defines += "#define ONE_SHADOW_TAP 1\n";
        l.id = program(kLitVs, kLitFs, error, defines.c_str());
        if (!l.id) return false;
        auto L = [&](const char* n) { return glGetUniformLocation(l.id, n); };
        l.u = {L("uViewProj"),   L("uLightViewProj"), L("uUvST"),      L("uTex"),
               L("uShadow"),     L("uUseTex"),        L("uUseShadow"), L("uLightDir"),
               L("uLightColor"), L("uAmbient"),       L("uCamPos"),    L("uFogColor"),
               L("uFog"),        L("uShadowTexel"),   L("uLook"),      L("uTime"),
               L("uSkyLight"),   L("uGroundLight")};
    }
    shadow = program(kShadowVs, kShadowFs, error);
    if (!shadow) return false;
    shadowSolid = program(kShadowSolidVs, kShadowSolidFs, error);
    if (!shadowSolid) return false;
    fx = program(kFxVs, kFxFs, error);
    if (!fx) return false;
    if (!sky.init(error)) return false;
    auto L = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    su = {L(shadow, "uLightViewProj"), L(shadow, "uUvST"), L(shadow, "uTex")};
    solidLightViewProj = L(shadowSolid, "uLightViewProj");
    glGenBuffers(1, &instanceVbo);
    noShadowTex = depthTexture(1);
    fu = {L(fx, "uViewProj"), L(fx, "uTex"), L(fx, "uUseTex")};

    return true;
}

// Every named mesh, then the far copies of those that have one.
void GlRenderer::Impl::uploadMeshes() {
    // "cube" is the box's other name: one mesh for both.
    meshIndex.assign(kMeshCount, -1);
    for (const EnumName<Mesh>& e : kMeshNames)
        if (e.value != Mesh::Cube) meshIndex[size_t(e.value)] = upload(e.value, makeMesh(e.value));
    // Far copies come after every named mesh, so the names keep their indices.
    farMesh.assign(meshes.size(), -1);
    farPixels.assign(meshes.size(), 0.f);
    for (const EnumName<Mesh>& e : kMeshNames)
        if (MeshData far = makeFarMesh(e.value); !far.indices.empty()) {
            const auto index = size_t(meshIndex[size_t(e.value)]);
            farMesh[index] = upload(e.value, far);
            farPixels[index] = fw::farPixels(e.value);
        }
    meshIndex[size_t(Mesh::Cube)] = meshIndex[size_t(Mesh::Box)];
    cropMesh = meshIndex[size_t(Mesh::Crop)];
    quadMesh = meshIndex[size_t(Mesh::Quad)];
    planeMesh = meshIndex[size_t(Mesh::Plane)];
}

// The procedural textures, mipmapped.
void GlRenderer::Impl::uploadTextures() {
    // Software rasterizers filter anisotropically in software at a high price; skip it there.
    const bool aniso = !software && hasExtension("GL_EXT_texture_filter_anisotropic");
    // The textures go first, in the enumeration's order: texture t is slot t - 1.
    for (size_t k = 1; k <= kTextureCount; ++k) {
        const Texture texture = Texture(k);
        const TextureUse use = textureUse(texture);
        const TextureImage img = makeTexture(texture);
        GpuTexture t;
        t.cutout = use != TextureUse::Surface;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // Blending two mip levels doubles a software rasterizer's texel reads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Surfaces tile; sprites must not bleed their opposite edge in.
        const GLint wrap = use == TextureUse::Sprite ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (aniso) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.f);
        textures.push_back(t);
    }
    particleTex = textureSlot(Texture::Particle);
    proceduralTextures = textures.size();
}

// The stream buffer trails and particles are drawn from.
void GlRenderer::Impl::makeFxBuffers() {
    glGenVertexArrays(1, &fxVao);
    glGenBuffers(1, &fxVbo);
    glBindVertexArray(fxVao);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, color)));
    glBindVertexArray(0);
}

bool GlRenderer::init(std::string& error) {
    Impl& I = *impl_;
    I.software = softwareRenderer();
    if (!I.compilePrograms(error)) return false;
    I.uploadMeshes();
    if (!I.crops.init(error)) return false;
    if (!I.smoke.init(error)) return false;
    I.uploadTextures();
    I.makeFxBuffers();
    return true;
}

void GlRenderer::shutdown() {
    Impl& I = *impl_;
    I.crops.shutdown();
    I.smoke.shutdown();
    for (auto& m : I.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    I.meshes.clear();
    I.meshBounds.clear();
    I.meshIndex.clear();
    I.farMesh.clear();
    I.farPixels.clear();
    if (I.instanceVbo) glDeleteBuffers(1, &I.instanceVbo);
    I.instanceVbo = 0;
    for (auto& t : I.textures)
        if (t.id) glDeleteTextures(1, &t.id);
    I.textures.clear();
    I.surfaceTextures.clear();
    I.surfacesDrawn.clear();
    if (!I.doomedTextures.empty())
        glDeleteTextures(GLsizei(I.doomedTextures.size()), I.doomedTextures.data());
    I.doomedTextures.clear();
    for (GLuint* t : {&I.shadowTex, &I.noShadowTex})
        if (*t) glDeleteTextures(1, t);
    if (I.shadowFbo) glDeleteFramebuffers(1, &I.shadowFbo);
    I.shadowTex = I.noShadowTex = I.shadowFbo = 0;
    I.shadowAlloc = 0;
    if (I.fxVbo) glDeleteBuffers(1, &I.fxVbo);
    if (I.fxVao) glDeleteVertexArrays(1, &I.fxVao);
    I.fxVbo = I.fxVao = 0;
    I.fxCapacity = 0;
    I.sky.shutdown();
    I.scaled.shutdown();
    for (GLuint* p : {&I.lit[0].id, &I.lit[1].id, &I.lit[2].id, &I.lit[3].id, &I.shadow,
                      &I.shadowSolid, &I.fx}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
}

int GlRenderer::shadowMapSize() const {
    return quality().shadowMap;
}

RenderQuality GlRenderer::quality() const {
    // The shadow pass is a second rasterization of every caster, and every pixel is shaded on
    // the CPU: a software rasterizer draws what the ladder affords, at least the look it had at
    // 1280x720 before there was one.
    RenderQuality q = QualityLadder::kFull;
    if (impl_->software && shadowSize_ < 0)
        q = adaptsToFrameTimes() ? ladder_.quality() : QualityLadder::floor();
    if (shadowSize_ >= 0) q.shadowMap = shadowSize_;
    return q;
}

bool GlRenderer::adaptsToFrameTimes() const {
    // A browser's finish is a round trip to its GPU process that would cost more than it tells.
    return !gl_api::kEs && adaptive_ && impl_->software && shadowSize_ < 0;
}

void GlRenderer::noteFrameTime(double seconds) {
    if (adaptsToFrameTimes()) ladder_.noteFrame(seconds);
}

unsigned GlRenderer::texture(Texture texture) const {
    const int slot = textureSlot(texture);
    return slot < 0 || size_t(slot) >= impl_->textures.size() ? 0u
                                                              : impl_->textures[size_t(slot)].id;
}

void GlRenderer::prepare(Scene* scene, int width, int height, double now) {
    Impl& I = *impl_;
    I.startFrame(width, height, now);
    stats_ = {};
    if (!scene || width <= 0 || height <= 0) return;
    if (adaptive_) ladder_.resize(width, height);
    const RenderQuality q = quality();
    stats_.quality = q;
    I.drawWidth = std::max(1, int(std::lround(float(width) * q.renderScale)));
    I.drawHeight = std::max(1, int(std::lround(float(height) * q.renderScale)));
    if (scene != I.trailScene) {
        ladder_.retry();
        I.forgetScene(scene);
    }
    I.parts.update(*scene);
    const Camera* camera = Camera::drawingOf(I.parts.of<Camera>());
    if (!camera) return;
    I.hasCamera = stats_.hasCamera = true;
    I.viewFrom(*camera);
    I.lightFrom(Light::drawingOf(I.parts.of<Light>()), now);
    I.frameShadows(q);
    const Frustum sight(I.viewProj);
    I.smoke.field().update(*scene, now, sight);
    I.tracks.update(*scene, now, sight);
    I.collectItems();
    stats_.meshes = int(I.items.size());
    I.cullAndBatch(*camera);
    stats_.culled = stats_.meshes - int(I.items.size());
    I.addParticles(now, stats_);
    I.addTrails(now, stats_);
}

void GlRenderer::Impl::startFrame(int w, int h, double now) {
    items.clear();
    instances.clear();
    cameraBatches.clear();
    shadowBatches.clear();
    particles.clear();
    trails.clear();
    crops.clear();
    width = w;
    height = h;
    time = float(now);
    hasCamera = false;
}

// What was kept for the scene drawn before (trails, field surfaces' textures) goes with it.
void GlRenderer::Impl::forgetScene(const Scene* scene) {
    trailState.clear();
    trailScene = scene;
    for (size_t t = proceduralTextures; t < textures.size(); ++t)
        doomedTextures.push_back(textures[t].id);
    textures.resize(proceduralTextures);
    surfaceTextures.clear();
}

void GlRenderer::Impl::viewFrom(const Camera& camera) {
    const GameObject& co = camera.object();
    const Quat cr = co.rotation();
    camPos = co.position();
    camFwd = cr * Vec3(0, 0, 1);
    camUp = cr * Vec3(0, 1, 0);
    camRight = cr * Vec3(1, 0, 0);
    clear = camera.clearColor;
    farPlane = camera.farPlane;
    viewProj = camera.viewProjection(float(width) / float(height));
}

void GlRenderer::Impl::lightFrom(const Light* light, double now) {
    if (light) {
        lightDir = glm::normalize(light->object().rotation() * Vec3(0, 0, 1));
        lightColor = Vec3(light->color) * light->intensity;
        ambient = std::clamp(light->ambient, 0.f, 1.f);
        shadows = light->shadows;
        drawSky = light->sky;
    } else {
        drawSky = false;
        lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
        lightColor = Vec3(1.f);
        ambient = 0.4f;
        shadows = true;
    }
    skyLook = {Vec3(light ? light->zenith : Vec4(0.f)), Vec3(light ? light->horizon : clear),
               -lightDir, glm::min(lightColor, Vec3(1.f)), float(now)};
    // Under a sky the world fades into its horizon; else into the camera's background.
    fogColor = drawSky ? skyLook.horizon : Vec3(clear);
}

// A fixed light frame with the window snapped to whole texels keeps shadow edges still while the
// camera moves.
void GlRenderer::Impl::frameShadows(const RenderQuality& q) {
    const int shadowSize = q.shadowMap;
    shadows = shadows && shadowSize > 0;
    if (shadows) {
        const float range = q.shadowReach;
        const Vec3 centre = camPos + camFwd * (range - 20.f);
        const Vec3 up = std::abs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 lightView = glm::lookAtLH(Vec3(0.f), lightDir, up);
        const Vec3 c = Vec3(lightView * Vec4(centre, 1.f));
        const float texel = 2 * range / float(shadowSize);
        const float cx = std::floor(c.x / texel) * texel, cy = std::floor(c.y / texel) * texel;
        const Mat4 lightProj = glm::orthoLH_NO(cx - range, cx + range, cy - range, cy + range,
                                               c.z - 150.f, c.z + 150.f);
        lightViewProj = lightProj * lightView;
        shadowTexel = 1.f / float(shadowSize);
    }
}

// Every live renderer as an item to draw; crops and chaff to the crop renderer.
void GlRenderer::Impl::collectItems() {
    auto addItem = [&](int mesh, const Placement& at, const Renderer& r) {
        const Material* m = r.drawnMaterial();
        DrawItem d;
        d.mesh = mesh;
        d.model = at.world;
        d.normal = at.normal;
        d.color = (m ? m->color : Vec4(0.8f, 0.8f, 0.8f, 1.f)) * r.color;
        d.texture = m ? textureSlot(m->texture) : -1;
        const Vec2 scale = m ? m->textureScale : Vec2(1.f);
        const Vec2 offset = m ? m->textureOffset("_MainTex") : Vec2(0.f);
        d.uvST = Vec4(scale, offset);
        d.cutout = d.texture >= 0 && textures[size_t(d.texture)].cutout;
        d.look = m ? m->look : Look::Lit;
        // A glow is laid over what is behind it and casts no shadow.
        const bool glow = d.look == Look::Glow;
        d.blend = !d.cutout && (glow || d.color.w < 0.99f);
        d.castShadow = r.castShadows && !glow && d.color.w > 0.3f;
        d.mirrored = at.mirrored;
        items.push_back(d);
    };
    for (MeshRenderer* m : parts.of<MeshRenderer>()) {
        if (!isDrawn(m)) continue;
        const int mesh = meshIndex[size_t(m->mesh)];
        if (mesh == cropMesh)
            addCrop(*m);
        else
            addItem(mesh, placementOf(m->object()), *m);
    }
    for (SpriteRenderer* s : parts.of<SpriteRenderer>()) {
        if (!isDrawn(s)) continue;
        const GameObject& o = s->object();
        const Placement placed = placementOf(o);
        if (s->billboard) {
            const Mat4& model = placed.world;
            const Vec3 scale(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                             glm::length(Vec3(model[2])));
            const Mat4 facing(Vec4(camRight * scale.x, 0), Vec4(camUp * scale.y, 0),
                              Vec4(camFwd * scale.z, 0), Vec4(o.position(), 1));
            addItem(quadMesh, placement(facing, glm::inverse(facing)), *s);
        } else {
            addItem(planeMesh, placed, *s);
        }
        DrawItem& d = items.back();
        if (s->sprite != Texture::None) {
            d.texture = textureSlot(s->sprite);
            d.cutout = true;
            d.blend = false;
        }
    }
    addSurfaces(items);
    for (const FieldSurface* f : parts.of<FieldSurface>())
        if (f->isLive() && f->cropHeight > 0) addCrop(*f);
    for (const FieldMarker* m : parts.of<FieldMarker>())
        if (m->isLive() && m->chaffFrom != Vec3(0.f)) addChaff(*m);
}

// What neither the camera nor the light's window can see is dropped; the rest is sorted as each
// pass wants it and grouped into instanced draws.
void GlRenderer::Impl::cullAndBatch(const Camera& camera) {
    const Frustum sight(viewProj), lightWindow(lightViewProj);
    crops.prepare(sight, camPos);
    // What neither the camera nor the light's window can see is not drawn at all, nor what is
    // too far off to cover a pixel (a tuft of grass across the farm).
    const float pixelsAtOne =
        float(height) * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    for (DrawItem& d : items) {
        const Sphere sphere = worldSphere(meshBounds[size_t(d.mesh)], d.model);
        const float away = glm::distance(sphere.centre, camPos);
        d.inView = sight.mayContain(sphere) && sphere.radius * pixelsAtOne >= away * 0.75f;
        // A few pixels across, a coarse copy draws the same picture from far fewer triangles.
        if (const int far = farMesh[size_t(d.mesh)];
            far >= 0 && sphere.radius * pixelsAtOne < away * farPixels[size_t(d.mesh)])
            d.mesh = far;
        d.inLight = shadows && d.castShadow && !d.blend && lightWindow.mayContain(sphere);
        d.reach = glm::dot(sphere.centre - camPos, camFwd) + sphere.radius;
    }
    std::erase_if(items, [](const DrawItem& d) { return !d.inView && !d.inLight; });
    // Opaque first, then see-through back to front.
    auto depth = [&](const DrawItem& d) { return glm::dot(Vec3(d.model[3]) - camPos, camFwd); };
    // Solid surfaces go near to far (by their far side, so the ground comes after what stands
    // on it): a fragment hidden by one drawn before is never shaded.
    std::stable_sort(items.begin(), items.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (a.blend != b.blend) return !a.blend;
        if (a.blend) return depth(a) > depth(b);
        if (a.drawnFirst != b.drawnFirst) return a.drawnFirst;
        if (a.cutout != b.cutout) return !a.cutout;
        return a.reach < b.reach;
    });
    // Many copies of one mesh and material (trees, wheat, patches) are one draw each pass.
    batchItems(items, Pass::Camera, instances, cameraBatches);
    batchItems(items, Pass::Shadow, instances, shadowBatches);
}

// Particles as camera-facing quads, each from its own seed, so a system needs no state.
void GlRenderer::Impl::addParticles(double now, Stats& stats) {
    for (ParticleSystem* p : parts.of<ParticleSystem>()) {
        if (!isDrawn(p) || p->playCount() == 0) continue;
        const double life = 1.0;
        const double since = now - p->startedAt();
        const bool ended = !p->loop && since >= double(p->duration);
        if (!p->isPlaying() && !(ended && since < double(p->duration) + life)) continue;
        const double rate = std::max(1.f, p->rate);
        const double emitEnd = p->loop ? since : std::min(since, double(p->duration));
        long first = std::max(0L, long(std::ceil((since - life) * rate)));
        const long last = long(std::floor(emitEnd * rate));
        first = std::max(first, last - 1500);
        const GameObject& o = p->object();
        const Vec3 origin = o.position();
        const Vec3 up = o.rotation() * Vec3(0, 1, 0);
        const auto seed = uint32_t(p->playCount()) * 7919u;
        for (long i = first; i <= last; ++i) {
            const double age = since - double(i) / rate;
            if (age < 0 || age >= life) continue;
            const uint32_t h = mixBits(uint32_t(i) * 2654435761u + seed);
            const Vec3 jitter(unit(h) - 0.5f, unit(mixBits(h)) - 0.5f, unit(mixBits(h + 1)) - 0.5f);
            const Vec3 dir = glm::normalize(up + jitter * 1.2f);
            const float a = float(age);
            const float speed = p->speed * (0.6f + 0.8f * unit(mixBits(h + 2)));
            const Vec3 pos = origin + dir * speed * a + Vec3(0, -0.75f * a * a, 0);
            const float size = p->size * (0.6f + 0.8f * a / float(life));
            Vec4 col = p->color;
            col.w *= 1.f - a / float(life);
            const Vec3 r = camRight * (size * 0.5f), u = camUp * (size * 0.5f);
            const FxVertex v0{pos - r - u, {0, 0}, col}, v1{pos + r - u, {1, 0}, col},
                v2{pos + r + u, {1, 1}, col}, v3{pos - r + u, {0, 1}, col};
            particles.insert(particles.end(), {v0, v1, v2, v0, v2, v3});
            ++stats.particles;
        }
    }
}

void GlRenderer::Impl::addTrails(double now, Stats& stats) {
    for (auto& [t, state] : trailState) state.seen = false;
    for (TrailRenderer* t : parts.of<TrailRenderer>()) {
        if (!isDrawn(t)) continue;
        Trail& tr = trailState[t];
        tr.seen = true;
        const Vec3 pos = t->object().position();
        if (t->emitting &&
            (tr.points.empty() || glm::distance(tr.points.back().first, pos) > 0.25f))
            tr.points.emplace_back(pos, now);
        while (!tr.points.empty() && now - tr.points.front().second > double(t->time))
            tr.points.pop_front();
        std::vector<std::pair<Vec3, double>> pts(tr.points.begin(), tr.points.end());
        if (t->emitting && !pts.empty()) pts.emplace_back(pos, now);
        stats.trailPoints += int(pts.size());
        // A flat ribbon on the ground behind the implement, fading with age.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec3 d = pts[i + 1].first - pts[i].first;
            d.y = 0;
            if (glm::length(d) < 1e-4f) continue;
            const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), d)) * (t->width * 0.5f);
            const Vec3 lift(0, 0.04f, 0);
            auto colAt = [&](double born) {
                Vec4 c = t->color;
                c.w *= float(
                    std::clamp(1.0 - (now - born) / std::max(0.01, double(t->time)), 0.0, 1.0));
                return c;
            };
            const Vec4 c0 = colAt(pts[i].second), c1 = colAt(pts[i + 1].second);
            const FxVertex a{pts[i].first - side + lift, {0, 0}, c0},
                b{pts[i].first + side + lift, {1, 0}, c0},
                c{pts[i + 1].first + side + lift, {1, 1}, c1},
                e{pts[i + 1].first - side + lift, {0, 1}, c1};
            trails.insert(trails.end(), {a, b, c, a, c, e});
        }
    }
    for (auto it = trailState.begin(); it != trailState.end();)
        it = it->second.seen ? std::next(it) : trailState.erase(it);
    addTracks(stats);
}

// Pressed soil: darker and damp, strongest where fresh.
void GlRenderer::Impl::addTracks(Stats& stats) {
    const Vec4 soil(0.13f, 0.09f, 0.05f, 0.7f);
    for (const WheelTracks::Seen& m : tracks.seen()) {
        const Vec4 c(Vec3(soil), soil.w * m.alpha);
        const FxVertex a{m.corners[0], {0, 0}, c}, b{m.corners[1], {1, 0}, c},
            d{m.corners[2], {1, 1}, c}, e{m.corners[3], {0, 1}, c};
        trails.insert(trails.end(), {a, b, d, a, d, e});
    }
    stats.trackMarks = int(tracks.seen().size());
}

namespace {

// The lit program an item is drawn with: cut out or not, plainly lit or with another look.
int litVariant(const DrawItem& d) {
    return int(d.cutout) + (d.look == Look::Lit ? 0 : 2);
}

// Points the per-instance attributes of the bound mesh at the instances from `first` on.
void pointInstances(int first) {
    const auto base = size_t(first) * sizeof(Instance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    constexpr auto stride = GLsizei(sizeof(Instance));
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + k * sizeof(Vec4)));
    for (GLuint k = 0; k < 3; ++k)
        glVertexAttribPointer(7 + k, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + k * sizeof(Vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
}

}  // namespace

// Each live surface with work on it is a cut-out plane just over its object's top face.
void GlRenderer::Impl::addSurfaces(std::vector<DrawItem>& out) {
    surfacesDrawn.clear();
    for (FieldSurface* f : parts.of<FieldSurface>()) {
        if (!f->isLive() || !f->marked()) continue;
        SurfaceTexture& st = surfaceTextures[f];
        if (st.slot < 0) {
            st.slot = int(textures.size());
            textures.push_back({0, true});
        }
        surfacesDrawn.push_back(f);
        const Mat4 lift = glm::translate(Mat4(1.f), Vec3(0, 0.05f, 0));
        const Mat4 top =
            lift * f->object().worldMatrix() * glm::translate(Mat4(1.f), Vec3(0, 0.5f, 0));
        DrawItem d;
        d.mesh = planeMesh;
        d.model = top;
        d.normal = placement(top, glm::inverse(top)).normal;
        d.texture = st.slot;
        d.cutout = true;
        d.castShadow = false;
        d.drawnFirst = true;
        out.push_back(d);
    }
}

namespace {

// A unit box's rectangle at local height y (-0.5 its bottom, 0.5 its top) as a crop's ground.
CropArea cropOver(const Mat4& m, float y) {
    CropArea a;
    a.corner = Vec3(m * Vec4(-0.5f, y, -0.5f, 1.f));
    const Vec2 x(m[0].x, m[0].z), z(m[2].x, m[2].z);
    a.size = Vec2(glm::length(x), glm::length(z));
    if (a.size.x > 1e-4f) a.alongX = x / a.size.x;
    if (a.size.y > 1e-4f) a.alongZ = z / a.size.y;
    return a;
}

}  // namespace

// A crop block stands on the field surface under its middle, and is cut where that is worked.
// On a field that grows a crop of its own it is part of that crop, already drawn.
void GlRenderer::Impl::addCrop(const MeshRenderer& r) {
    const Mat4 m = r.object().worldMatrix();
    CropArea a = cropOver(m, -0.5f);
    a.height = glm::length(Vec3(m[1]));
    const Material* mat = r.drawnMaterial();
    a.color = (mat ? mat->color : Vec4(1.f)) * r.color;
    const Vec3 middle(m[3]);
    for (const FieldSurface* f : parts.of<FieldSurface>())
        if (f->isLive() && f->covers(middle)) {
            if (f->cropHeight > 0) return;
            a.cut = f;
        }
    crops.add(a);
}

void GlRenderer::Impl::addCrop(const FieldSurface& f) {
    CropArea a = cropOver(f.object().worldMatrix(), 0.5f);
    a.height = f.cropHeight;
    a.color = f.cropColor;
    a.cut = &f;
    crops.add(a);
}

// Straw flies out behind a machine only while it cuts a standing crop.
void GlRenderer::Impl::addChaff(const FieldMarker& m) {
    const GameObject& o = m.object();
    for (const FieldSurface* f : parts.of<FieldSurface>())
        if (f->isLive() && f->cropHeight > 0 && f->covers(o.position())) {
            crops.addChaff(Vec3(o.worldMatrix() * Vec4(m.chaffFrom, 1.f)),
                           o.rotation() * Vec3(0, 0, -1));
            return;
        }
}

void GlRenderer::Impl::drawCrops() {
    CropView v;
    v.viewProj = viewProj;
    v.camPos = camPos;
    v.camRight = camRight;
    v.camUp = camUp;
    v.lightDir = lightDir;
    v.lightColor = lightColor;
    v.ambient = ambient;
    v.fogColor = Vec3(clear);
    const float fogEnd = std::min(farPlane, 450.f);
    v.fog = Vec2(fogEnd * 0.3f, fogEnd);
    v.time = time;
    crops.draw(v, [&](const void* cut, Mat4& map) -> unsigned {
        const auto* f = static_cast<const FieldSurface*>(cut);
        if (std::find(surfacesDrawn.begin(), surfacesDrawn.end(), f) == surfacesDrawn.end())
            return 0;  // nothing worked on it yet
        map = f->worldToTexture();
        return textures[size_t(surfaceTextures[f].slot)].id;
    });
}

void GlRenderer::Impl::uploadSurfaces() {
    if (!doomedTextures.empty())
        glDeleteTextures(GLsizei(doomedTextures.size()), doomedTextures.data());
    doomedTextures.clear();
    std::vector<std::pair<int, int>> spans;
    for (const FieldSurface* f : surfacesDrawn) {
        SurfaceTexture& st = surfaceTextures[f];
        GpuTexture& t = textures[size_t(st.slot)];
        if (st.uploaded == f->version()) continue;
        const uint8_t* pixels = f->pixels().data();
        if (!t.id) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, f->columns(), f->rows(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels);
            st.mips.build(pixels, f->columns(), f->rows());
            const auto& levels = st.mips.levels();
            for (size_t i = 0; i < levels.size(); ++i)
                glTexImage2D(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA8, levels[i].width,
                             levels[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[i].rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size()));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            // Only the rows worked since the last upload, and the rows below them in each level.
            int first = f->rows(), last = -1;
            for (int r = 0; r < f->rows(); ++r)
                if (f->rowVersion(r) > st.uploaded) first = std::min(first, r), last = r;
            glBindTexture(GL_TEXTURE_2D, t.id);
            if (last >= first) {
                sendRows(0, f->columns(), first, last, pixels);
                st.mips.update(pixels, first, last, spans);
                const auto& levels = st.mips.levels();
                for (size_t i = 0; i < levels.size(); ++i)
                    sendRows(int(i + 1), levels[i].width, spans[i].first, spans[i].second,
                             levels[i].rgba.data());
            }
        }
        st.uploaded = f->version();
    }
}

// Depth from the light into the shadow map, remade when its size changes.
void GlRenderer::Impl::shadowPass(int mapSize, Stats& stats) {
    if (shadowAlloc != mapSize) {
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowTex = depthTexture(mapSize);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowAlloc = mapSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, mapSize, mapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    // Opaque casters first, then the cut-out ones (leaves, wheat) that sample their texture.
    for (bool cutout : {false, true}) {
        glUseProgram(cutout ? shadow : shadowSolid);
        glUniformMatrix4fv(cutout ? su.lightViewProj : solidLightViewProj, 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        if (cutout) glUniform1i(su.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.front().id);
        for (const Batch& b : shadowBatches) {
            const DrawItem& d = items[b.item];
            if (d.cutout != cutout) continue;
            const GpuMesh& m = meshes[size_t(d.mesh)];
            glBindVertexArray(m.vao);
            pointInstances(b.first);
            if (cutout) {
                glBindTexture(GL_TEXTURE_2D, textures[size_t(d.texture)].id);
                glUniform4fv(su.uvST, 1, glm::value_ptr(d.uvST));
            }
            glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, b.count);
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The frame's view, light, fog and shadow map for each lit program.
void GlRenderer::Impl::setLitUniforms() {
    for (const Lit& l : lit) {
        glUseProgram(l.id);
        glUniformMatrix4fv(l.u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(l.u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3fv(l.u.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(l.u.lightColor, 1, glm::value_ptr(lightColor));
        glUniform1f(l.u.ambient, ambient);
        glUniform3fv(l.u.camPos, 1, glm::value_ptr(camPos));
        glUniform3fv(l.u.fogColor, 1, glm::value_ptr(fogColor));
        // Thick enough by the far plane that the world has no visible edge.
        const float fogEnd = std::min(farPlane, 700.f);
        glUniform2f(l.u.fog, fogEnd * 0.12f, fogEnd);
        // Light from above takes the colour of the sky overhead.
        const Vec3 skyLit = skyLight(drawSky ? skyLook.zenith : fogColor);
        const Vec3 groundLit = groundLight(fogColor);
        glUniform3fv(l.u.skyLight, 1, glm::value_ptr(skyLit));
        glUniform3fv(l.u.groundLight, 1, glm::value_ptr(groundLit));
        glUniform2f(l.u.shadowTexel, shadowTexel, shadowTexel);
        glUniform1f(l.u.time, time);
        glUniform1i(l.u.useShadow, shadows ? 1 : 0);
        glUniform1i(l.u.tex, 0);
        glUniform1i(l.u.shadow, 1);
    }
}

// The world from the camera: solid items near to far, the crop, the sky where nothing solid
// stands, then what is see-through back to front.
void GlRenderer::Impl::cameraPass(Stats& stats) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex : noShadowTex);
    glActiveTexture(GL_TEXTURE0);
    glFrontFace(GL_CW);  // our meshes wind counter-clockwise; the left-handed view mirrors them
    int boundTex = -2, boundLit = -1;
    bool blending = false, cropsDrawn = false, skyDone = !drawSky;
    // The sky fills what the solid world left empty, before anything see-through lies over it.
    auto skyBehind = [&] {
        if (skyDone) return;
        skyDone = true;
        sky.draw(viewProj, skyLook, camFwd, Vec2(float(drawWidth), float(drawHeight)));
        ++stats.drawCalls;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        boundTex = -2;  // the sky bound its clouds
        boundLit = -1;
    };
    for (const Batch& b : cameraBatches) {
        const DrawItem& d = items[b.item];
        const GpuMesh& m = meshes[size_t(d.mesh)];
        // The crop after what is solid, so that it hides nothing drawn later through it.
        if (d.blend && !cropsDrawn) {
            drawCrops();
            stats.drawCalls += crops.drawCalls();
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            cropsDrawn = true;
            boundTex = -2;
            boundLit = -1;
        }
        if (d.blend) skyBehind();
        if (litVariant(d) != boundLit) {
            boundLit = litVariant(d);
            glUseProgram(lit[size_t(boundLit)].id);
            boundTex = -2;  // useTex is the program's own
        }
        const auto& u = lit[size_t(boundLit)].u;
        glBindVertexArray(m.vao);
        pointInstances(b.first);
        if (m.twoSided)
            glDisable(GL_CULL_FACE);
        else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(d.mirrored ? GL_CCW : GL_CW);
        }
        if (d.blend != blending) {
            blending = d.blend;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
        }
        if (d.texture != boundTex) {
            // Untextured draws keep a colour texture bound all the same, as WebGL requires.
            glBindTexture(GL_TEXTURE_2D, textures[size_t(std::max(d.texture, 0))].id);
            glUniform1i(u.useTex, d.texture >= 0 ? 1 : 0);
            boundTex = d.texture;
        }
        glUniform4fv(u.uvST, 1, glm::value_ptr(d.uvST));
        glUniform1i(u.look, int(d.look));
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats.drawCalls;
        stats.triangles += long(m.count / 3) * b.count;
    }
    if (!cropsDrawn) {
        drawCrops();
        stats.drawCalls += crops.drawCalls();
    }
    skyBehind();
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

// Trails and particles, blended over the world.
void GlRenderer::Impl::fxPass(Stats& stats) {
    if (!particles.empty() || !trails.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUseProgram(fx);
        glUniformMatrix4fv(fu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(fu.tex, 0);
        glBindVertexArray(fxVao);
        glBindBuffer(GL_ARRAY_BUFFER, fxVbo);
        const size_t total = trails.size() + particles.size();
        if (total > fxCapacity) {
            fxCapacity = total * 2;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fxCapacity * sizeof(FxVertex)), nullptr,
                         GL_STREAM_DRAW);
        }
        // WebGL 2 reads a zero length as "to the end of the source" and fails: no empty uploads.
        if (!trails.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(trails.size() * sizeof(FxVertex)),
                            trails.data());
        if (!particles.empty())
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(trails.size() * sizeof(FxVertex)),
                            GLsizeiptr(particles.size() * sizeof(FxVertex)), particles.data());
        if (!trails.empty()) {
            glUniform1i(fu.useTex, 0);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(trails.size()));
            ++stats.drawCalls;
        }
        if (!particles.empty()) {
            glBindTexture(GL_TEXTURE_2D, textures[size_t(particleTex)].id);
            glUniform1i(fu.useTex, 1);
            glDrawArrays(GL_TRIANGLES, GLint(trails.size()), GLsizei(particles.size()));
            ++stats.drawCalls;
        }
    }
    stats.drawCalls +=
        smoke.draw({viewProj, camPos, camRight, camUp, lightColor, ambient, fogColor, farPlane});
    stats.particles += smoke.drawn();
}

void GlRenderer::submit() {
    Impl& I = *impl_;
    glDisable(GL_SCISSOR_TEST);
    // Drawn at fewer pixels than the window's, the world goes to a target of its own first.
    const bool scaled = I.hasCamera && (I.drawWidth != I.width || I.drawHeight != I.height);
    if (scaled)
        I.scaled.begin(I.drawWidth, I.drawHeight);
    else
        glViewport(0, 0, I.width, I.height);
    glDepthMask(GL_TRUE);
    // Under a sky, what the world leaves uncovered below the horizon is the horizon's haze.
    const Vec3 clear = I.drawSky ? I.fogColor : Vec3(I.clear);
    glClearColor(clear.x, clear.y, clear.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!I.hasCamera) return;
    I.uploadSurfaces();
    glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
    // No pointer with no bytes: WebGL 2 would read a zero length as "the rest of the heap".
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.instances.size() * sizeof(Instance)),
                 I.instances.empty() ? nullptr : I.instances.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    if (I.shadows) {
        I.shadowPass(stats_.quality.shadowMap, stats_);
        if (scaled)
            I.scaled.begin(I.drawWidth, I.drawHeight);
        else
            glViewport(0, 0, I.width, I.height);
    }
    I.setLitUniforms();
    I.cameraPass(stats_);
    I.fxPass(stats_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    if (scaled) I.scaled.end(I.width, I.height);
}

}  // namespace fw
