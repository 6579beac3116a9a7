// OpenGL 3.3 core on the desktop, its functions loaded by epoxy.
#pragma once

#include <epoxy/gl.h>

namespace fw::gl_api {

inline constexpr int kMajor = 3, kMinor = 3;
inline constexpr bool kEs = false;
inline constexpr const char* kGlslVersion = "#version 330 core";
/// Put before every shader's source, after the version line.
inline constexpr const char* kShaderPrelude = "";

}  // namespace fw::gl_api
