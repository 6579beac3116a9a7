// WebGL 2 in the browser: OpenGL ES 3.0, linked directly, shaders in GLSL ES 3.00.
#pragma once

#include <GLES3/gl3.h>
// The extensions' names, after the core API they build on.
#include <GLES2/gl2ext.h>

namespace fw::gl_api {

inline constexpr int kMajor = 3, kMinor = 0;
inline constexpr bool kEs = true;
inline constexpr const char* kGlslVersion = "#version 300 es";
/// Put before every shader's source, after the version line: ES sets no float precision in
/// fragment shaders.
inline constexpr const char* kShaderPrelude =
    "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

}  // namespace fw::gl_api
