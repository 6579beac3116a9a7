/*
 * Supplies the GLSL bodies for the lit, shadow, effect, sky and sun draws, and builds a vertex and
 * fragment pair into a linked GL program. The shadow pairs write depth through uLightViewProj, and
 * the lit pair projects its fragments through a uniform of the same name to compare with that
 * depth, so both passes need the same matrix. The sky and sun pairs read no vertex attributes and
 * work out their corners from gl_VertexID. program() hands one set of defines to both stages
 * through compile(), which keeps blocks such as LOOKS matched across a pair. It needs a current GL
 * context.
 */
#include "platform/render/gl_shaders.h"

#include "gl_api.h"

namespace fw::gl {

// uLook is Material::Look: 0 lit, 1 glow, 2 cloth, 3 float, 4 water; only a program built with
// LOOKS draws the looks other than lit.
const char* const kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 aShade;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvST;
uniform int uLook;
uniform float uTime;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vWorld;
out vec4 vColor;
#ifdef LOOKS
out float vHeight;
#endif
void main() {
    vec3 p = aPos;
    vec3 n = aNormal;
#ifdef LOOKS
    if (uLook == 2) {
        // A wave runs out from the pole (x = -0.5), growing towards the free edge.
        float x = aPos.x + 0.5;
        float phase = x * 7.0 + aPos.y * 1.5 - uTime * 6.0;
        p.z += sin(phase) * 0.16 * x;
        n = normalize(vec3(cos(phase) * 1.12 * x + sin(phase) * 0.16, 0.0, -1.0));
    }
#endif
    vec4 w = iModel * vec4(p, 1.0);
#ifdef LOOKS
    // Each copy bobs by where it stands, so a row of them ripples.
    if (uLook == 3) w.y += 0.15 * sin(uTime * 2.4 + (iModel[3].x + iModel[3].z) * 0.4);
    vHeight = aPos.y + 0.5;
#endif
    vWorld = w.xyz;
    vNormal = iNormal * n;
    vColor = iColor * vec4(aShade, 1.0);
    vUv = aUv * uUvST.xy + uUvST.zw;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Fog is mixed in after toScreen(), so uFogColor is a screen colour and not a linear one. It runs
// from uFog.x to uFog.y: with 50 and 150, a point 100 away gives f = 0.5 and a weight of 0.25 * 2
// = 0.5; the max() keeps equal ends from dividing by zero. Points outside the shadow map count as
// lit, and faces turned from the light skip the lookup because ndl is already 0. The bias grows
// from 0.0008 facing the light to nearly 0.0028 edge on, where depth changes fastest across a
// texel. Look 1 returns before any lighting or fog.
const char* const kLitFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec3 vWorld;
in vec4 vColor;
#ifdef LOOKS
in float vHeight;
#endif
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uUseTex;
uniform int uUseShadow;
uniform int uLook;
uniform float uTime;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec2 uShadowTexel;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
out vec4 fragColor;
// Colours are given as they look on screen; light adds up in linear terms. A gamma of 2 is
// close to the screen's and costs a software rasterizer far less than a power.
vec3 toLinear(vec3 c) { return c * c; }
vec3 toScreen(vec3 c) { return sqrt(c); }
float shadowAt(vec3 n, float ndl) {
    if (uUseShadow == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - ndl);
#ifdef ONE_SHADOW_TAP
    return texture(uShadow, vec3(p.xy, p.z - bias));
#endif
    // Four filtered taps a texel either way: each compares a 2 x 2 block, so the edge fades over
    // four texels rather than one.
    float s = 0.0;
    s += texture(uShadow, vec3(p.xy + vec2(-1.0, -1.0) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(1.0, -1.0) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(-1.0, 1.0) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(1.0, 1.0) * uShadowTexel, p.z - bias));
    return s * 0.25;
}
vec4 surface() {
    vec4 c = vColor;
    if (uUseTex == 0) return c;
#ifndef LOOKS
    return c * texture(uTex, vUv);
#else
    if (uLook != 4) return c * texture(uTex, vUv);
    // Two layers of ripples drifting across each other.
    vec4 a = texture(uTex, vUv + vec2(0.02, 0.035) * uTime);
    vec4 b = texture(uTex, vUv * 1.7 - vec2(0.03, 0.01) * uTime);
    return c * mix(a, b, 0.5);
#endif
}
void main() {
    vec4 c = surface();
#ifdef CUTOUT
    if (c.w < 0.5) discard;
    c.w = 1.0;
#endif
    vec3 n = normalize(vNormal);
#ifdef LOOKS
    if (uLook == 1) {
        // A column of light: brightest face on, gone at its rim and towards its top.
        float face = abs(dot(n, normalize(uCamPos - vWorld)));
        fragColor = vec4(c.rgb, c.w * face * (1.0 - vHeight * vHeight));
        return;
    }
#endif
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(n, ndl) : 1.0;
    vec3 base = toLinear(c.rgb);
    // Sky light from above, warm ground bounce below: shapes stay readable on their shadowed
    // sides.
    vec3 hemi = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
    vec3 lit = base * (uAmbient * hemi + (1.0 - uAmbient) * uLightColor * ndl * sh);
#ifdef LOOKS
    if (uLook == 4) {
        vec3 toEye = normalize(uCamPos - vWorld);
        lit += uLightColor * pow(max(dot(reflect(uLightDir, n), toEye), 0.0), 40.0) * sh;
    }
    // Guide arrows are painted bright: they read the same with the sun behind them.
    if (uLook == 3) lit = mix(lit, base, 0.6);
#endif
    float d = length(vWorld - uCamPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    fragColor = vec4(mix(toScreen(lit), uFogColor, f * f * (3.0 - 2.0 * f)), c.w);
}
)";

// The attribute locations are those of kLitVs, so a mesh set up for the lit pass can be drawn here
// unchanged. uUvST has to be the lit pass's value too, or the holes in the shadow would not line
// up with those in the surface.
const char* const kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
uniform vec4 uUvST;
out vec2 vUv;
void main() {
    vUv = aUv * uUvST.xy + uUvST.zw;
    gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0);
}
)";

// Writes no colour: a texel that survives the discard leaves only its depth. The 0.5 cut is the
// one CUTOUT uses in kLitFs, but here it tests the texture's alpha alone, without the instance
// colour.
const char* const kShadowFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
void main() {
    if (texture(uTex, vUv).w < 0.5) discard;
}
)";

// Opaque casters: a fragment shader that may discard keeps a rasterizer from writing depth
// early, so they get one that never does.
const char* const kShadowSolidVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0);
}
)";

// Empty on purpose: the rasterizer writes the depth itself, and no colour output is declared.
const char* const kShadowSolidFs = R"(
void main() {}
)";

// Positions arrive already in world space, so there is no model matrix. The layout differs from
// the lit shaders': UV is at location 1 and colour at 2, so the two kinds of vertex array can't be
// swapped.
const char* const kFxVs = R"(
layout(location = 0) in vec3 aPos;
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

// Colours go out as given, with no lighting, fog or linear step. Nearly invisible pixels are
// dropped, which spares their blending and any depth write. The texture is used only when uUseTex
// is exactly 1, while kLitFs accepts any value but 0.
const char* const kFxFs = R"(
in vec2 vUv;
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

// A band of the screen from just under the horizon to the top, at the far plane: drawn after
// the solid world, the depth test leaves only the pixels nothing else covers. The band is a grid
// whose corners work out the sky's colour and its clouds, so that a pixel costs a software
// rasterizer no more than passing a colour on; the sun's disc is a square of its own.
const char* const kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform float uBottom;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uTime;
uniform sampler2D uClouds;
out vec3 vColor;
const int kColumns = 48;
const int kRows = 20;
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    float fx = float(cell - (cell / kColumns) * kColumns + dx) / float(kColumns);
    float fy = float(cell / kColumns + dy) / float(kRows);
    vec2 p = vec2(fx * 2.0 - 1.0, mix(uBottom, 1.0, fy));
    vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 d = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float up = max(d.y, 0.0);
    vec3 c = mix(uHorizon, uZenith, sqrt(up));
    float s = max(dot(d, uToSun), 0.0);
    float s4 = s * s * s * s;
    float s16 = s4 * s4 * s4 * s4;
    c += uSunColor * 0.3 * s16 * s16 * s16;
    if (d.y > 0.01) {
        // Clouds on a ceiling far overhead, drifting with the wind.
        vec2 q = d.xz / d.y * 0.12 + vec2(0.0018, 0.0008) * uTime;
        float n = textureLod(uClouds, q, 0.0).r;
        float cover = smoothstep(0.52, 0.78, n) * smoothstep(0.01, 0.12, d.y);
        c = mix(c, mix(uHorizon, uSunColor, 0.55 + 0.35 * n), cover * 0.85);
    }
    vColor = c;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The colour is interpolated between the corners kSkyVs worked out. Its grid of 48 by 20 cells,
// six vertices each, takes a draw of 5760 vertices.
const char* const kSkyFs = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The square round the sun's disc (uSunDisc: centre and radius in pixels), cut off at the band's
// foot as the band is, added over the band.
const char* const kSunVs = R"(
uniform vec3 uSunDisc;
uniform vec2 uViewport;
uniform float uBottom;
void main() {
    vec2 corner = vec2(float(gl_VertexID - (gl_VertexID / 2) * 2), float(gl_VertexID / 2));
    vec2 ndc = (uSunDisc.xy + (corner * 2.0 - 1.0) * uSunDisc.z) / uViewport * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, max(ndc.y, uBottom), 1.0, 1.0);
}
)";

// gl_FragCoord is in pixels, so uSunDisc must be as well, with a radius above 0. The disc stays at
// full strength until r2 reaches 5/6, then fades to nothing at the rim: with a radius of 30, a
// pixel 29 from the centre has r2 = 0.934 and keeps about 0.39. The square's corners come out
// black, which adds nothing when blended additively.
const char* const kSunFs = R"(
uniform vec3 uSunColor;
uniform vec3 uSunDisc;
out vec4 fragColor;
void main() {
    vec2 off = gl_FragCoord.xy - uSunDisc.xy;
    float r2 = dot(off, off) / (uSunDisc.z * uSunDisc.z);
    fragColor = vec4(uSunColor * clamp((1.0 - r2) * 6.0, 0.0, 1.0), 1.0);
}
)";

namespace {

GLuint compile(GLenum type, const char* src, const char* defines, std::string& error) {
    GLuint s = glCreateShader(type);
    // GLSL wants #version ahead of everything but blanks and comments, and on a line of its own,
    // hence the separate newline. The defines come before the source so that its #ifdef tests see
    // them.
    const char* parts[] = {gl_api::kGlslVersion, "\n", gl_api::kShaderPrelude, defines, src};
    // With null for the lengths, each part is read up to its terminating zero, so none of the five
    // may be a null pointer.
    glShaderSource(s, 5, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        // The text is replaced only on failure; after a success it keeps whatever it held, so
        // callers should test the handle rather than the string.
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint program(const char* vs, const char* fs, std::string& error, const char* defines) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        // The vertex shader has already compiled and nothing else holds it, so it would leak here.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it when the program goes. Doing it
    // before the status check means neither outcome below has shaders left to clean up.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    // Two stages that compile can still fail to link, for instance when the fragment shader reads
    // an input the vertex shader doesn't write.
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    // The caller owns the program. Its uniforms all start at zero, samplers included, so uTex and
    // uShadow of the lit pair must be given different texture units before drawing: GL refuses a
    // draw where samplers of two types share one.
    return p;
}

}  // namespace fw::gl
