#pragma once

#include <string>

// The renderer's GLSL, without the version line: program() puts it in front of any defines.

namespace fw::gl {

extern const char* const kLitVs;
extern const char* const kLitFs;
extern const char* const kShadowVs;
extern const char* const kShadowFs;
extern const char* const kShadowSolidVs;
extern const char* const kShadowSolidFs;
extern const char* const kFxVs;
extern const char* const kFxFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kSunVs;
extern const char* const kSunFs;

/// Compiles and links; 0 with `error` set when the driver refuses. `defines` ("#define X 1\n")
/// go before both sources.
unsigned program(const char* vs, const char* fs, std::string& error, const char* defines = "");

}  // namespace fw::gl
