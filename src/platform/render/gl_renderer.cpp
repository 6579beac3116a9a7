#include "platform/render/gl_renderer.h"

#include "gl_api.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/meshes.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_components.h"

namespace fw {

namespace {

const char* kLitVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvST;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uUvST.xy + uUvST.zw;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uUseTex;
uniform int uCutout;
uniform int uUseShadow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec2 uShadowTexel;
out vec4 fragColor;
float shadowAt(vec3 n, float ndl) {
    if (uUseShadow == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - ndl);
    float s = 0.0;
    s += texture(uShadow, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
    return s * 0.25;
}
void main() {
    vec4 c = uColor;
    if (uUseTex == 1) c *= texture(uTex, vUv);
    if (uCutout == 1 && c.w < 0.5) discard;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(n, ndl) : 1.0;
    // Sky above, warm ground bounce below: shapes stay readable on their shadowed sides.
    vec3 hemi = mix(vec3(0.55, 0.5, 0.45), vec3(0.85, 0.92, 1.0), n.y * 0.5 + 0.5);
    vec3 lit = c.rgb * (uAmbient * hemi * 1.4 + (1.0 - uAmbient) * uLightColor * ndl * sh);
    float d = length(vWorld - uCamPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, f * 0.7), uCutout == 1 ? 1.0 : c.w);
}
)";

const char* kShadowVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
uniform vec4 uUvST;
out vec2 vUv;
void main() {
    vUv = aUv * uUvST.xy + uUvST.zw;
    gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0);
}
)";

const char* kShadowFs = R"(in vec2 vUv;
uniform sampler2D uTex;
uniform int uCutout;
void main() {
    if (uCutout == 1 && texture(uTex, vUv).w < 0.5) discard;
}
)";

const char* kFxVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFxFs = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTex == 1) c *= texture(uTex, vUv);
    if (c.w < 0.01) discard;
    fragColor = c;
}
)";

}  // namespace

bool softwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view n = name ? name : "";
    // Mesa's, and the browser's WebGL on SwiftShader.
    for (std::string_view s : {"llvmpipe", "softpipe", "SwiftShader"})
        if (n.find(s) != n.npos) return true;
    return false;
}

namespace {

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

GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {gl_api::kGlslVersion, "\n", gl_api::kShaderPrelude, src};
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint program(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool twoSided = false;  // flat meshes are seen from both sides
};

struct GpuTexture {
    GLuint id = 0;
    bool cutout = false;
};

struct DrawItem {
    int mesh;
    int texture;  // -1: plain colour
    Mat4 model;
    glm::mat3 normal;
    Vec4 color;
    Vec4 uvST;
    bool cutout;
    bool blend;
    bool castShadow;
    bool mirrored;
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

}  // namespace

struct GlRenderer::Impl {
    GLuint lit = 0, shadow = 0, fx = 0;
    struct {
        GLint model, normal, viewProj, lightViewProj, uvST, color, tex, shadow, useTex, cutout,
            useShadow, lightDir, lightColor, ambient, camPos, fogColor, fog, shadowTexel;
    } u{};
    struct {
        GLint model, lightViewProj, uvST, tex, cutout;
    } su{};
    struct {
        GLint viewProj, tex, useTex;
    } fu{};

    std::map<std::string, int, std::less<>> meshIndex;
    std::vector<GpuMesh> meshes;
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
    Vec3 lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
    Vec3 lightColor{1.f};
    float ambient = 0.4f;
    bool shadows = true;
    float shadowTexel = 1.f / 2048.f;
    std::vector<DrawItem> items;
    std::vector<FxVertex> particles, trails;
    std::map<const TrailRenderer*, Trail> trailState;
    const Scene* trailScene = nullptr;
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string& error) {
    Impl& I = *impl_;
    I.lit = program(kLitVs, kLitFs, error);
    if (!I.lit) return false;
    I.shadow = program(kShadowVs, kShadowFs, error);
    if (!I.shadow) return false;
    I.fx = program(kFxVs, kFxFs, error);
    if (!I.fx) return false;
    auto L = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    I.u = {L(I.lit, "uModel"),         L(I.lit, "uNormalMat"), L(I.lit, "uViewProj"),
           L(I.lit, "uLightViewProj"), L(I.lit, "uUvST"),      L(I.lit, "uColor"),
           L(I.lit, "uTex"),           L(I.lit, "uShadow"),    L(I.lit, "uUseTex"),
           L(I.lit, "uCutout"),        L(I.lit, "uUseShadow"), L(I.lit, "uLightDir"),
           L(I.lit, "uLightColor"),    L(I.lit, "uAmbient"),   L(I.lit, "uCamPos"),
           L(I.lit, "uFogColor"),      L(I.lit, "uFog"),       L(I.lit, "uShadowTexel")};
    I.su = {L(I.shadow, "uModel"), L(I.shadow, "uLightViewProj"), L(I.shadow, "uUvST"),
            L(I.shadow, "uTex"), L(I.shadow, "uCutout")};
    I.fu = {L(I.fx, "uViewProj"), L(I.fx, "uTex"), L(I.fx, "uUseTex")};
    I.noShadowTex = depthTexture(1);

    for (const char* name : {"box", "cylinder", "sphere", "plane", "quad", "cone", "capsule"}) {
        const MeshData data = makeMesh(name);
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
        m.count = GLsizei(data.indices.size());
        m.twoSided = std::string_view(name) == "plane" || std::string_view(name) == "quad";
        I.meshIndex[name] = int(I.meshes.size());
        I.meshes.push_back(m);
    }
    I.meshIndex["cube"] = I.meshIndex["box"];
    I.quadMesh = I.meshIndex["quad"];
    I.planeMesh = I.meshIndex["plane"];

    // Software rasterizers filter anisotropically in software at a high price; skip it there.
    const bool aniso = !softwareRenderer() && hasExtension("GL_EXT_texture_filter_anisotropic");
    const std::vector<std::string> sprites = {"circle", "ring",  "rounded", "wheel",
                                              "arrow",  "pedal", "coin",    "particle"};
    for (const auto& name : textureNames()) {
        const TextureImage img = makeTexture(name);
        GpuTexture t;
        t.cutout = textureHasCutout(name);
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Surfaces tile; sprites must not bleed their opposite edge in.
        const bool sprite = std::find(sprites.begin(), sprites.end(), name) != sprites.end();
        const GLint wrap = sprite ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (aniso) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.f);
        I.texIndex[name] = int(I.textures.size());
        I.textures.push_back(t);
    }
    I.particleTex = I.texIndex["particle"];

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
    for (auto& m : I.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    I.meshes.clear();
    I.meshIndex.clear();
    for (auto& t : I.textures) glDeleteTextures(1, &t.id);
    I.textures.clear();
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
    for (GLuint* p : {&I.lit, &I.shadow, &I.fx})
        if (*p) glDeleteProgram(*p);
    I.lit = I.shadow = I.fx = 0;
}

unsigned GlRenderer::texture(std::string_view name) const {
    auto it = impl_->texIndex.find(canonicalTextureName(name));
    return it == impl_->texIndex.end() ? 0u : impl_->textures[size_t(it->second)].id;
}

void GlRenderer::prepare(Scene* scene, int width, int height, double now) {
    Impl& I = *impl_;
    I.items.clear();
    I.particles.clear();
    I.trails.clear();
    stats_ = {};
    I.width = width;
    I.height = height;
    I.hasCamera = false;
    if (!scene || width <= 0 || height <= 0) return;
    if (scene != I.trailScene) {
        I.trailState.clear();
        I.trailScene = scene;
    }
    auto unknown = [&](const std::string& what) {
        if (std::find(unknown_.begin(), unknown_.end(), what) == unknown_.end())
            unknown_.push_back(what);
    };
    auto textureOf = [&](const std::string& name) -> int {
        if (name.empty()) return -1;
        auto it = I.texIndex.find(canonicalTextureName(name));
        if (it == I.texIndex.end()) {
            unknown("texture " + name);
            return -1;
        }
        return it->second;
    };

    Camera* camera = nullptr;
    Light* light = nullptr;
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleSystem*> systems;
    std::vector<TrailRenderer*> trails;
    for (const auto& o : scene->objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            Component* comp = c.get();
            if (!comp->isLive()) continue;
            if (auto* m = dynamic_cast<MeshRenderer*>(comp))
                meshes.push_back(m);
            else if (auto* s = dynamic_cast<SpriteRenderer*>(comp))
                sprites.push_back(s);
            else if (auto* p = dynamic_cast<ParticleSystem*>(comp))
                systems.push_back(p);
            else if (auto* t = dynamic_cast<TrailRenderer*>(comp))
                trails.push_back(t);
            else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                if (!camera || cam->priority > camera->priority) camera = cam;
            } else if (auto* l = dynamic_cast<Light*>(comp)) {
                if (!light) light = l;
            }
        }
    }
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
    const Mat4 view = glm::lookAtLH(I.camPos, I.camPos + I.camFwd, I.camUp);
    const Mat4 proj = glm::perspectiveLH_NO(
        glm::radians(std::clamp(camera->fieldOfView, 1.f, 170.f)), float(width) / float(height),
        std::max(camera->nearPlane, 0.01f), std::max(camera->farPlane, camera->nearPlane + 1.f));
    I.viewProj = proj * view;

    if (light) {
        I.lightDir = glm::normalize(light->object().rotation() * Vec3(0, 0, 1));
        I.lightColor = Vec3(light->color) * light->intensity;
        I.ambient = std::clamp(light->ambient, 0.f, 1.f);
        I.shadows = light->shadows;
    } else {
        I.lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
        I.lightColor = Vec3(1.f);
        I.ambient = 0.4f;
        I.shadows = true;
    }
    I.shadows = I.shadows && shadowSize_ > 0;
    if (I.shadows) {
        // A fixed light frame with the window snapped to whole texels keeps shadow edges still
        // while the camera moves.
        const float range = 45.f;
        const Vec3 centre = I.camPos + I.camFwd * 25.f;
        const Vec3 up = std::abs(I.lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 lightView = glm::lookAtLH(Vec3(0.f), I.lightDir, up);
        const Vec3 c = Vec3(lightView * Vec4(centre, 1.f));
        const float texel = 2 * range / float(shadowSize_);
        const float cx = std::floor(c.x / texel) * texel, cy = std::floor(c.y / texel) * texel;
        const Mat4 lightProj = glm::orthoLH_NO(cx - range, cx + range, cy - range, cy + range,
                                               c.z - 150.f, c.z + 150.f);
        I.lightViewProj = lightProj * lightView;
        I.shadowTexel = 1.f / float(shadowSize_);
    }

    auto addItem = [&](int mesh, const Mat4& model, const Renderer& r) {
        const Material* m = r.drawnMaterial();
        DrawItem d;
        d.mesh = mesh;
        d.model = model;
        d.normal = glm::mat3(glm::transpose(glm::inverse(model)));
        d.color = (m ? m->color : Vec4(0.8f, 0.8f, 0.8f, 1.f)) * r.color;
        d.texture = m ? textureOf(m->texture) : -1;
        const Vec2 scale = m ? m->textureScale : Vec2(1.f);
        const Vec2 offset = m ? m->textureOffset("_MainTex") : Vec2(0.f);
        d.uvST = Vec4(scale, offset);
        d.cutout = d.texture >= 0 && I.textures[size_t(d.texture)].cutout;
        d.blend = !d.cutout && d.color.w < 0.99f;
        d.castShadow = r.castShadows && d.color.w > 0.3f;
        d.mirrored = glm::determinant(glm::mat3(model)) < 0;
        I.items.push_back(d);
    };
    for (MeshRenderer* m : meshes) {
        auto it = I.meshIndex.find(m->mesh);
        if (it == I.meshIndex.end()) {
            unknown("mesh " + m->mesh);
            continue;
        }
        addItem(it->second, m->object().worldMatrix(), *m);
    }
    for (SpriteRenderer* s : sprites) {
        const GameObject& o = s->object();
        Mat4 model = o.worldMatrix();
        int mesh = I.planeMesh;
        if (s->billboard) {
            const Vec3 scale(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                             glm::length(Vec3(model[2])));
            model = Mat4(Vec4(I.camRight * scale.x, 0), Vec4(I.camUp * scale.y, 0),
                         Vec4(I.camFwd * scale.z, 0), Vec4(o.position(), 1));
            mesh = I.quadMesh;
        }
        addItem(mesh, model, *s);
        DrawItem& d = I.items.back();
        if (!s->sprite.empty()) {
            d.texture = textureOf(s->sprite);
            d.cutout = true;
            d.blend = false;
        }
    }
    stats_.meshes = int(I.items.size());
    // Opaque first, then see-through back to front; within a kind, by mesh and texture.
    auto depth = [&](const DrawItem& d) { return glm::dot(Vec3(d.model[3]) - I.camPos, I.camFwd); };
    std::stable_sort(I.items.begin(), I.items.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (a.blend != b.blend) return !a.blend;
        if (a.blend) return depth(a) > depth(b);
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.texture < b.texture;
    });

    for (ParticleSystem* p : systems) {
        if (p->playCount() == 0) continue;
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
    for (TrailRenderer* t : trails) {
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

void GlRenderer::submit() {
    Impl& I = *impl_;
    glViewport(0, 0, I.width, I.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(I.clear.x, I.clear.y, I.clear.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!I.hasCamera) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    if (I.shadows) {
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
        glUseProgram(I.shadow);
        glUniformMatrix4fv(I.su.lightViewProj, 1, GL_FALSE, glm::value_ptr(I.lightViewProj));
        glUniform1i(I.su.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, I.textures.front().id);
        int boundMesh = -1;
        for (const DrawItem& d : I.items) {
            if (!d.castShadow || d.blend) continue;
            if (d.mesh != boundMesh) glBindVertexArray(I.meshes[size_t(d.mesh)].vao);
            boundMesh = d.mesh;
            glUniformMatrix4fv(I.su.model, 1, GL_FALSE, glm::value_ptr(d.model));
            glUniform1i(I.su.cutout, d.cutout ? 1 : 0);
            if (d.cutout) {
                glBindTexture(GL_TEXTURE_2D, I.textures[size_t(d.texture)].id);
                glUniform4fv(I.su.uvST, 1, glm::value_ptr(d.uvST));
            }
            glDrawElements(GL_TRIANGLES, I.meshes[size_t(d.mesh)].count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, I.width, I.height);
    }

    glUseProgram(I.lit);
    glUniformMatrix4fv(I.u.viewProj, 1, GL_FALSE, glm::value_ptr(I.viewProj));
    glUniformMatrix4fv(I.u.lightViewProj, 1, GL_FALSE, glm::value_ptr(I.lightViewProj));
    glUniform3fv(I.u.lightDir, 1, glm::value_ptr(I.lightDir));
    glUniform3fv(I.u.lightColor, 1, glm::value_ptr(I.lightColor));
    glUniform1f(I.u.ambient, I.ambient);
    glUniform3fv(I.u.camPos, 1, glm::value_ptr(I.camPos));
    glUniform3f(I.u.fogColor, I.clear.x, I.clear.y, I.clear.z);
    const float fogEnd = std::min(I.farPlane, 450.f);
    glUniform2f(I.u.fog, fogEnd * 0.3f, fogEnd);
    glUniform2f(I.u.shadowTexel, I.shadowTexel, I.shadowTexel);
    glUniform1i(I.u.useShadow, I.shadows ? 1 : 0);
    glUniform1i(I.u.tex, 0);
    glUniform1i(I.u.shadow, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, I.shadows ? I.shadowTex : I.noShadowTex);
    glActiveTexture(GL_TEXTURE0);
    glFrontFace(GL_CW);  // our meshes wind counter-clockwise; the left-handed view mirrors them
    int boundMesh = -1, boundTex = -2;
    bool blending = false;
    for (const DrawItem& d : I.items) {
        const GpuMesh& m = I.meshes[size_t(d.mesh)];
        if (d.mesh != boundMesh) {
            glBindVertexArray(m.vao);
            boundMesh = d.mesh;
        }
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
            glUniform1i(I.u.useTex, d.texture >= 0 ? 1 : 0);
            boundTex = d.texture;
        }
        glUniformMatrix4fv(I.u.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(I.u.normal, 1, GL_FALSE, glm::value_ptr(d.normal));
        glUniform4fv(I.u.color, 1, glm::value_ptr(d.color));
        glUniform4fv(I.u.uvST, 1, glm::value_ptr(d.uvST));
        glUniform1i(I.u.cutout, d.cutout ? 1 : 0);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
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
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(I.trails.size() * sizeof(FxVertex)),
                        I.trails.data());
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
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace fw
