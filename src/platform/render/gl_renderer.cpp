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
#include "platform/render/render_components.h"
#include "platform/render/sky_pass.h"
#include "platform/render/world_transforms.h"

namespace fw {

using namespace gl;

namespace {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool twoSided = false;  // flat meshes are seen from both sides
};

struct GpuTexture {
    GLuint id = 0;
    bool cutout = false;
};

struct FxVertex {
    Vec3 pos;
    Vec2 uv;
    Vec4 color;
};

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

uint32_t mixBits(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

float unit(uint32_t h) {
    return float(h & 0xffffffu) / float(0xffffff);
}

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
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

}  // namespace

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

    std::map<std::string, int, std::less<>> meshIndex;
    std::vector<GpuMesh> meshes;
    std::vector<MeshBounds> meshBounds;
    std::vector<int> farMesh;  // per mesh: its coarse copy for when it is small on screen, or -1
    bool software = false;
    std::map<std::string, int, std::less<>> texIndex;
    std::vector<GpuTexture> textures;
    GLuint shadowFbo = 0, shadowTex = 0;
    // Bound in the shadow map's place when there are no shadows: WebGL refuses a draw whose
    // comparing sampler has no depth texture, even one the shader does not read.
    GLuint noShadowTex = 0;
    int shadowAlloc = 0;
    GLuint fxVao = 0, fxVbo = 0;
    size_t fxCapacity = 0;
    int quadMesh = -1, planeMesh = -1, particleTex = -1;

    // The prepared frame.
    int width = 0, height = 0;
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

    void addSurfaces(std::vector<DrawItem>& out);
    void uploadSurfaces();
    CropRenderer crops;
    ParticleRenderer smoke;  // exhaust, dust, spray and water
    int cropMesh = -1;
    void addCrop(const MeshRenderer& m);
    void addCrop(const FieldSurface& f);
    void addChaff(const FieldMarker& m);
    void drawCrops();
    int upload(const std::string& name, const MeshData& data);
    std::pair<std::string, int> lastTexture{"", -1}, lastMesh{"", -1};
    const Scene* trailScene = nullptr;
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

// Sends one mesh to the GPU; returns its index.
int GlRenderer::Impl::upload(const std::string& name, const MeshData& data) {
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
    const std::string_view flat = name;
    m.twoSided = flat == "plane" || flat == "quad" || flat == "cloth";
    I.meshes.push_back(m);
    I.meshBounds.push_back(boundsOf(data));
    return int(meshes.size()) - 1;
}

bool GlRenderer::init(std::string& error) {
    Impl& I = *impl_;
    I.software = softwareRenderer();
    for (size_t variant = 0; variant < I.lit.size(); ++variant) {
        Impl::Lit& l = I.lit[variant];
        // A software rasterizer samples the shadow map once, filtered; a GPU four times.
        std::string defines = variant & 1 ? "#define CUTOUT 1\n" : "";
        if (variant & 2) defines += "#define LOOKS 1\n";
        if (I.software) defines += "#define ONE_SHADOW_TAP 1\n";
        l.id = program(kLitVs, kLitFs, error, defines.c_str());
        if (!l.id) return false;
        auto L = [&](const char* n) { return glGetUniformLocation(l.id, n); };
        l.u = {L("uViewProj"),   L("uLightViewProj"), L("uUvST"),      L("uTex"),
               L("uShadow"),     L("uUseTex"),        L("uUseShadow"), L("uLightDir"),
               L("uLightColor"), L("uAmbient"),       L("uCamPos"),    L("uFogColor"),
               L("uFog"),        L("uShadowTexel"),   L("uLook"),      L("uTime"),
               L("uSkyLight"),   L("uGroundLight")};
    }
    I.shadow = program(kShadowVs, kShadowFs, error);
    if (!I.shadow) return false;
    I.shadowSolid = program(kShadowSolidVs, kShadowSolidFs, error);
    if (!I.shadowSolid) return false;
    I.fx = program(kFxVs, kFxFs, error);
    if (!I.fx) return false;
    if (!I.sky.init(error)) return false;
    auto L = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    I.su = {L(I.shadow, "uLightViewProj"), L(I.shadow, "uUvST"), L(I.shadow, "uTex")};
    I.solidLightViewProj = L(I.shadowSolid, "uLightViewProj");
    glGenBuffers(1, &I.instanceVbo);
    I.noShadowTex = depthTexture(1);
    I.fu = {L(I.fx, "uViewProj"), L(I.fx, "uTex"), L(I.fx, "uUseTex")};

    for (const std::string& name : meshNames()) {
        if (name == "cube") continue;
        I.meshIndex[name] = I.upload(name, makeMesh(name));
    }
    // Far copies come after every named mesh, so the names keep their indices.
    I.farMesh.assign(I.meshes.size(), -1);
    for (const auto& [name, index] : I.meshIndex)
        if (MeshData far = makeFarMesh(name); !far.indices.empty())
            I.farMesh[size_t(index)] = I.upload(name, far);
    I.meshIndex["cube"] = I.meshIndex["box"];
    I.cropMesh = I.meshIndex["crop"];
    if (!I.crops.init(error)) return false;
    if (!I.smoke.init(error)) return false;
    I.quadMesh = I.meshIndex["quad"];
    I.planeMesh = I.meshIndex["plane"];

    // Software rasterizers filter anisotropically in software at a high price; skip it there.
    const bool aniso = !I.software && hasExtension("GL_EXT_texture_filter_anisotropic");
    for (const TextureEntry& e : kTextures) {
        const std::string name = e.name;
        const TextureImage img = makeTexture(name);
        GpuTexture t;
        t.cutout = e.use != TextureUse::Surface;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // Blending two mip levels doubles a software rasterizer's texel reads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        I.software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Surfaces tile; sprites must not bleed their opposite edge in.
        const GLint wrap = e.use == TextureUse::Sprite ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (aniso) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.f);
        I.texIndex[name] = int(I.textures.size());
        I.textures.push_back(t);
    }
    I.particleTex = I.texIndex["particle"];
    I.proceduralTextures = I.textures.size();

    glGenVertexArrays(1, &I.fxVao);
    glGenBuffers(1, &I.fxVbo);
    glBindVertexArray(I.fxVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.fxVbo);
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
    I.lastMesh = I.lastTexture = {"", -1};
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
    I.texIndex.clear();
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
    for (GLuint* p : {&I.lit[0].id, &I.lit[1].id, &I.lit[2].id, &I.lit[3].id, &I.shadow,
                      &I.shadowSolid, &I.fx}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
}

int GlRenderer::shadowMapSize() const {
    // The shadow pass is a second rasterization of every caster; a software rasterizer pays
    // for each texel.
    if (shadowSize_ >= 0) return shadowSize_;
    return impl_->software ? 1024 : 2048;
}

unsigned GlRenderer::texture(std::string_view name) const {
    auto it = impl_->texIndex.find(canonicalTextureName(name));
    return it == impl_->texIndex.end() ? 0u : impl_->textures[size_t(it->second)].id;
}

void GlRenderer::prepare(Scene* scene, int width, int height, double now) {
    Impl& I = *impl_;
    I.items.clear();
    I.instances.clear();
    I.cameraBatches.clear();
    I.shadowBatches.clear();
    I.particles.clear();
    I.trails.clear();
    I.crops.clear();
    stats_ = {};
    I.width = width;
    I.height = height;
    I.time = float(now);
    I.hasCamera = false;
    if (!scene || width <= 0 || height <= 0) return;
    if (scene != I.trailScene) {
        I.trailState.clear();
        I.trailScene = scene;
        for (size_t t = I.proceduralTextures; t < I.textures.size(); ++t)
            I.doomedTextures.push_back(I.textures[t].id);
        I.textures.resize(I.proceduralTextures);
        I.surfaceTextures.clear();
    }
    // Scene data is checked at load; a name a script sets later is drawn plain (a texture) or
    // not at all (a mesh), with one warning.
    auto unknown = [&](const std::string& what) {
        if (std::find(unknown_.begin(), unknown_.end(), what) != unknown_.end()) return;
        unknown_.push_back(what);
        scene->engine().warnings().warn("renderer: unknown " + what);
    };
    // Runs of renderers share a material (trees, wheat): the last name found is kept.
    auto textureOf = [&](const std::string& name) -> int {
        if (name.empty()) return -1;
        if (name == I.lastTexture.first) return I.lastTexture.second;
        auto it = I.texIndex.find(canonicalTextureName(name));
        if (it == I.texIndex.end()) {
            unknown("texture " + name);
            return -1;
        }
        I.lastTexture = {name, it->second};
        return it->second;
    };

    I.parts.update(*scene);
    const Camera* camera = Camera::drawingOf(I.parts.of<Camera>());
    const Light* light = Light::drawingOf(I.parts.of<Light>());
    auto live = [](const Component* c) { return c->object().activeInHierarchy() && c->isLive(); };
    if (!camera) return;
    I.hasCamera = stats_.hasCamera = true;

    const GameObject& co = camera->object();
    const Quat cr = co.rotation();
    I.camPos = co.position();
    I.camFwd = cr * Vec3(0, 0, 1);
    I.camUp = cr * Vec3(0, 1, 0);
    I.camRight = cr * Vec3(1, 0, 0);
    I.clear = camera->clearColor;
    I.farPlane = camera->farPlane;
    I.viewProj = camera->viewProjection(float(width) / float(height));

    if (light) {
        I.lightDir = glm::normalize(light->object().rotation() * Vec3(0, 0, 1));
        I.lightColor = Vec3(light->color) * light->intensity;
        I.ambient = std::clamp(light->ambient, 0.f, 1.f);
        I.shadows = light->shadows;
        I.drawSky = light->sky;
    } else {
        I.drawSky = false;
        I.lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
        I.lightColor = Vec3(1.f);
        I.ambient = 0.4f;
        I.shadows = true;
    }
    I.skyLook = {Vec3(light ? light->zenith : Vec4(0.f)), Vec3(light ? light->horizon : I.clear),
                 -I.lightDir, glm::min(I.lightColor, Vec3(1.f)), float(now)};
    // Under a sky the world fades into its horizon; else into the camera's background.
    I.fogColor = I.drawSky ? I.skyLook.horizon : Vec3(I.clear);
    const int shadowSize = shadowMapSize();
    I.shadows = I.shadows && shadowSize > 0;
    if (I.shadows) {
        // A fixed light frame with the window snapped to whole texels keeps shadow edges still
        // while the camera moves.
        const float range = 45.f;
        const Vec3 centre = I.camPos + I.camFwd * 25.f;
        const Vec3 up = std::abs(I.lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 lightView = glm::lookAtLH(Vec3(0.f), I.lightDir, up);
        const Vec3 c = Vec3(lightView * Vec4(centre, 1.f));
        const float texel = 2 * range / float(shadowSize);
        const float cx = std::floor(c.x / texel) * texel, cy = std::floor(c.y / texel) * texel;
        const Mat4 lightProj = glm::orthoLH_NO(cx - range, cx + range, cy - range, cy + range,
                                               c.z - 150.f, c.z + 150.f);
        I.lightViewProj = lightProj * lightView;
        I.shadowTexel = 1.f / float(shadowSize);
    }
    const Frustum sight(I.viewProj), lightWindow(I.lightViewProj);
    I.smoke.field().update(*scene, now, sight);

    auto addItem = [&](int mesh, const Placement& at, const Renderer& r) {
        const Material* m = r.drawnMaterial();
        DrawItem d;
        d.mesh = mesh;
        d.model = at.world;
        d.normal = at.normal;
        d.color = (m ? m->color : Vec4(0.8f, 0.8f, 0.8f, 1.f)) * r.color;
        d.texture = m ? textureOf(m->texture) : -1;
        const Vec2 scale = m ? m->textureScale : Vec2(1.f);
        const Vec2 offset = m ? m->textureOffset("_MainTex") : Vec2(0.f);
        d.uvST = Vec4(scale, offset);
        d.cutout = d.texture >= 0 && I.textures[size_t(d.texture)].cutout;
        d.look = m ? m->look : Look::Lit;
        // A glow is laid over what is behind it and casts no shadow.
        const bool glow = d.look == Look::Glow;
        d.blend = !d.cutout && (glow || d.color.w < 0.99f);
        d.castShadow = r.castShadows && !glow && d.color.w > 0.3f;
        d.mirrored = at.mirrored;
        I.items.push_back(d);
    };
    for (MeshRenderer* m : I.parts.of<MeshRenderer>()) {
        if (!live(m)) continue;
        if (I.lastMesh.second < 0 || m->mesh != I.lastMesh.first) {
            auto it = I.meshIndex.find(m->mesh);
            if (it == I.meshIndex.end()) {
                unknown("mesh " + m->mesh);
                continue;
            }
            I.lastMesh = {m->mesh, it->second};
        }
        if (I.lastMesh.second == I.cropMesh)
            I.addCrop(*m);
        else
            addItem(I.lastMesh.second, placementOf(m->object()), *m);
    }
    for (SpriteRenderer* s : I.parts.of<SpriteRenderer>()) {
        if (!live(s)) continue;
        const GameObject& o = s->object();
        const Placement placed = placementOf(o);
        if (s->billboard) {
            const Mat4& model = placed.world;
            const Vec3 scale(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                             glm::length(Vec3(model[2])));
            const Mat4 facing(Vec4(I.camRight * scale.x, 0), Vec4(I.camUp * scale.y, 0),
                              Vec4(I.camFwd * scale.z, 0), Vec4(o.position(), 1));
            addItem(I.quadMesh, placement(facing, glm::inverse(facing)), *s);
        } else {
            addItem(I.planeMesh, placed, *s);
        }
        DrawItem& d = I.items.back();
        if (!s->sprite.empty()) {
            d.texture = textureOf(s->sprite);
            d.cutout = d.texture >= 0;  // an unknown picture is drawn plain
            d.blend = false;
        }
    }
    I.addSurfaces(I.items);
    for (const FieldSurface* f : I.parts.of<FieldSurface>())
        if (f->isLive() && f->cropHeight > 0) I.addCrop(*f);
    for (const FieldMarker* m : I.parts.of<FieldMarker>())
        if (m->isLive() && m->chaffFrom != Vec3(0.f)) I.addChaff(*m);
    I.crops.prepare(sight, I.camPos);
    stats_.meshes = int(I.items.size());
    // What neither the camera nor the light's window can see is not drawn at all, nor what is
    // too far off to cover a pixel (a tuft of grass across the farm).
    const float pixelsAtOne =
        float(height) * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const std::vector<int>& farMesh = I.farMesh;
    for (DrawItem& d : I.items) {
        const Sphere sphere = worldSphere(I.meshBounds[size_t(d.mesh)], d.model);
        const float away = glm::distance(sphere.centre, I.camPos);
        d.inView = sight.mayContain(sphere) && sphere.radius * pixelsAtOne >= away * 0.75f;
        // A few pixels across, a coarse copy draws the same picture from far fewer triangles.
        if (const int far = farMesh[size_t(d.mesh)];
            far >= 0 && sphere.radius * pixelsAtOne < away * kFarPixels)
            d.mesh = far;
        d.inLight = I.shadows && d.castShadow && !d.blend && lightWindow.mayContain(sphere);
        d.reach = glm::dot(sphere.centre - I.camPos, I.camFwd) + sphere.radius;
    }
    std::erase_if(I.items, [](const DrawItem& d) { return !d.inView && !d.inLight; });
    stats_.culled = stats_.meshes - int(I.items.size());
    // Opaque first, then see-through back to front.
    auto depth = [&](const DrawItem& d) { return glm::dot(Vec3(d.model[3]) - I.camPos, I.camFwd); };
    // Solid surfaces go near to far (by their far side, so the ground comes after what stands
    // on it): a fragment hidden by one drawn before is never shaded.
    std::stable_sort(I.items.begin(), I.items.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (a.blend != b.blend) return !a.blend;
        if (a.blend) return depth(a) > depth(b);
        if (a.drawnFirst != b.drawnFirst) return a.drawnFirst;
        if (a.cutout != b.cutout) return !a.cutout;
        return a.reach < b.reach;
    });
    // Many copies of one mesh and material (trees, wheat, patches) are one draw each pass.
    batchItems(I.items, Pass::Camera, I.instances, I.cameraBatches);
    batchItems(I.items, Pass::Shadow, I.instances, I.shadowBatches);

    for (ParticleSystem* p : I.parts.of<ParticleSystem>()) {
        if (!live(p) || p->playCount() == 0) continue;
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
            const Vec3 r = I.camRight * (size * 0.5f), u = I.camUp * (size * 0.5f);
            const FxVertex v0{pos - r - u, {0, 0}, col}, v1{pos + r - u, {1, 0}, col},
                v2{pos + r + u, {1, 1}, col}, v3{pos - r + u, {0, 1}, col};
            I.particles.insert(I.particles.end(), {v0, v1, v2, v0, v2, v3});
            ++stats_.particles;
        }
    }

    for (auto& [t, state] : I.trailState) state.seen = false;
    for (TrailRenderer* t : I.parts.of<TrailRenderer>()) {
        if (!live(t)) continue;
        Trail& tr = I.trailState[t];
        tr.seen = true;
        const Vec3 pos = t->object().position();
        if (t->emitting &&
            (tr.points.empty() || glm::distance(tr.points.back().first, pos) > 0.25f))
            tr.points.emplace_back(pos, now);
        while (!tr.points.empty() && now - tr.points.front().second > double(t->time))
            tr.points.pop_front();
        std::vector<std::pair<Vec3, double>> pts(tr.points.begin(), tr.points.end());
        if (t->emitting && !pts.empty()) pts.emplace_back(pos, now);
        stats_.trailPoints += int(pts.size());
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
            I.trails.insert(I.trails.end(), {a, b, c, a, c, e});
        }
    }
    for (auto it = I.trailState.begin(); it != I.trailState.end();)
        it = it->second.seen ? std::next(it) : I.trailState.erase(it);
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

void GlRenderer::submit() {
    Impl& I = *impl_;
    glViewport(0, 0, I.width, I.height);
    glDisable(GL_SCISSOR_TEST);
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
        const int shadowSize_ = shadowMapSize();
        if (I.shadowAlloc != shadowSize_) {
            if (I.shadowTex) glDeleteTextures(1, &I.shadowTex);
            I.shadowTex = depthTexture(shadowSize_);
            if (!I.shadowFbo) glGenFramebuffers(1, &I.shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, I.shadowTex,
                                   0);
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            I.shadowAlloc = shadowSize_;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        // Opaque casters first, then the cut-out ones (leaves, wheat) that sample their texture.
        for (bool cutout : {false, true}) {
            glUseProgram(cutout ? I.shadow : I.shadowSolid);
            glUniformMatrix4fv(cutout ? I.su.lightViewProj : I.solidLightViewProj, 1, GL_FALSE,
                               glm::value_ptr(I.lightViewProj));
            if (cutout) glUniform1i(I.su.tex, 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, I.textures.front().id);
            for (const Batch& b : I.shadowBatches) {
                const DrawItem& d = I.items[b.item];
                if (d.cutout != cutout) continue;
                const GpuMesh& m = I.meshes[size_t(d.mesh)];
                glBindVertexArray(m.vao);
                pointInstances(b.first);
                if (cutout) {
                    glBindTexture(GL_TEXTURE_2D, I.textures[size_t(d.texture)].id);
                    glUniform4fv(I.su.uvST, 1, glm::value_ptr(d.uvST));
                }
                glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, b.count);
                ++stats_.drawCalls;
                ++stats_.shadowDrawCalls;
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, I.width, I.height);
    }

    for (const Impl::Lit& l : I.lit) {
        glUseProgram(l.id);
        glUniformMatrix4fv(l.u.viewProj, 1, GL_FALSE, glm::value_ptr(I.viewProj));
        glUniformMatrix4fv(l.u.lightViewProj, 1, GL_FALSE, glm::value_ptr(I.lightViewProj));
        glUniform3fv(l.u.lightDir, 1, glm::value_ptr(I.lightDir));
        glUniform3fv(l.u.lightColor, 1, glm::value_ptr(I.lightColor));
        glUniform1f(l.u.ambient, I.ambient);
        glUniform3fv(l.u.camPos, 1, glm::value_ptr(I.camPos));
        glUniform3fv(l.u.fogColor, 1, glm::value_ptr(I.fogColor));
        // Thick enough by the far plane that the world has no visible edge.
        const float fogEnd = std::min(I.farPlane, 700.f);
        glUniform2f(l.u.fog, fogEnd * 0.12f, fogEnd);
        // Light from above takes the colour of the sky overhead.
        const Vec3 skyLit = skyLight(I.drawSky ? I.skyLook.zenith : I.fogColor);
        const Vec3 groundLit = groundLight(I.fogColor);
        glUniform3fv(l.u.skyLight, 1, glm::value_ptr(skyLit));
        glUniform3fv(l.u.groundLight, 1, glm::value_ptr(groundLit));
        glUniform2f(l.u.shadowTexel, I.shadowTexel, I.shadowTexel);
        glUniform1f(l.u.time, I.time);
        glUniform1i(l.u.useShadow, I.shadows ? 1 : 0);
        glUniform1i(l.u.tex, 0);
        glUniform1i(l.u.shadow, 1);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, I.shadows ? I.shadowTex : I.noShadowTex);
    glActiveTexture(GL_TEXTURE0);
    glFrontFace(GL_CW);  // our meshes wind counter-clockwise; the left-handed view mirrors them
    int boundTex = -2, boundLit = -1;
    bool blending = false, cropsDrawn = false, skyDone = !I.drawSky;
    // The sky fills what the solid world left empty, before anything see-through lies over it.
    auto skyBehind = [&] {
        if (skyDone) return;
        skyDone = true;
        I.sky.draw(I.viewProj, I.skyLook, I.camFwd, Vec2(float(I.width), float(I.height)));
        ++stats_.drawCalls;
        glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
        boundTex = -2;  // the sky bound its clouds
        boundLit = -1;
    };
    for (const Batch& b : I.cameraBatches) {
        const DrawItem& d = I.items[b.item];
        const GpuMesh& m = I.meshes[size_t(d.mesh)];
        // The crop after what is solid, so that it hides nothing drawn later through it.
        if (d.blend && !cropsDrawn) {
            I.drawCrops();
            stats_.drawCalls += I.crops.drawCalls();
            glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
            cropsDrawn = true;
            boundTex = -2;
            boundLit = -1;
        }
        if (d.blend) skyBehind();
        if (litVariant(d) != boundLit) {
            boundLit = litVariant(d);
            glUseProgram(I.lit[size_t(boundLit)].id);
            boundTex = -2;  // useTex is the program's own
        }
        const auto& u = I.lit[size_t(boundLit)].u;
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
            glBindTexture(GL_TEXTURE_2D, I.textures[size_t(std::max(d.texture, 0))].id);
            glUniform1i(u.useTex, d.texture >= 0 ? 1 : 0);
            boundTex = d.texture;
        }
        glUniform4fv(u.uvST, 1, glm::value_ptr(d.uvST));
        glUniform1i(u.look, int(d.look));
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats_.drawCalls;
        stats_.triangles += long(m.count / 3) * b.count;
    }
    if (!cropsDrawn) {
        I.drawCrops();
        stats_.drawCalls += I.crops.drawCalls();
    }
    skyBehind();
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);

    if (!I.particles.empty() || !I.trails.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUseProgram(I.fx);
        glUniformMatrix4fv(I.fu.viewProj, 1, GL_FALSE, glm::value_ptr(I.viewProj));
        glUniform1i(I.fu.tex, 0);
        glBindVertexArray(I.fxVao);
        glBindBuffer(GL_ARRAY_BUFFER, I.fxVbo);
        const size_t total = I.trails.size() + I.particles.size();
        if (total > I.fxCapacity) {
            I.fxCapacity = total * 2;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.fxCapacity * sizeof(FxVertex)), nullptr,
                         GL_STREAM_DRAW);
        }
        // WebGL 2 reads a zero length as "to the end of the source" and fails: no empty uploads.
        if (!I.trails.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(I.trails.size() * sizeof(FxVertex)),
                            I.trails.data());
        if (!I.particles.empty())
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(I.trails.size() * sizeof(FxVertex)),
                            GLsizeiptr(I.particles.size() * sizeof(FxVertex)), I.particles.data());
        if (!I.trails.empty()) {
            glUniform1i(I.fu.useTex, 0);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(I.trails.size()));
            ++stats_.drawCalls;
        }
        if (!I.particles.empty()) {
            glBindTexture(GL_TEXTURE_2D, I.textures[size_t(I.particleTex)].id);
            glUniform1i(I.fu.useTex, 1);
            glDrawArrays(GL_TRIANGLES, GLint(I.trails.size()), GLsizei(I.particles.size()));
            ++stats_.drawCalls;
        }
    }
    stats_.drawCalls += I.smoke.draw({I.viewProj, I.camPos, I.camRight, I.camUp, I.lightColor,
                                      I.ambient, I.fogColor, I.farPlane});
    stats_.particles += I.smoke.drawn();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace fw
