# The browser build's libraries, built by tools/web from Debian's source packages into
# FW_WEB_PREFIX, as the same targets the desktop build finds on the system.
set(FW_WEB_PREFIX "" CACHE PATH "where tools/web installed the libraries built for the browser")
if(NOT EXISTS "${FW_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "FW_WEB_PREFIX (${FW_WEB_PREFIX}) holds no libraries: build with tools/web")
endif()

# fw_web_library(target [include-dir [libraries...]])
function(fw_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(args ${ARGN})
  if(args)
    list(POP_FRONT args include)
    target_include_directories(${name} INTERFACE ${include})
    target_link_libraries(${name} INTERFACE ${args})
  endif()
endfunction()

set(inc "${FW_WEB_PREFIX}/include")
set(lib "${FW_WEB_PREFIX}/lib")
fw_web_library(nlohmann_json::nlohmann_json "${inc}")
fw_web_library(glm::glm "${inc}")
fw_web_library(SQLite::SQLite3 "${inc}" "${lib}/libsqlite3.a")
fw_web_library(SDL2::SDL2 "${inc}/SDL2" "${lib}/libSDL2.a")
fw_web_library(PkgConfig::SDL2_MIXER "${inc}/SDL2" "${lib}/libSDL2_mixer.a" SDL2::SDL2)
fw_web_library(PkgConfig::IMGUI "${inc}/imgui" "${lib}/libimgui.a")
# As on Debian, where imgui.pc requires stb.
target_include_directories(PkgConfig::IMGUI INTERFACE "${inc}/stb")
# WebGL 2 comes with the compiler's own GLES 3 headers; nothing to load.
fw_web_library(PkgConfig::EPOXY)
set(BULLET_INCLUDE_DIRS "${inc}/bullet")
set(BULLET_LIBRARIES "${lib}/libBulletDynamics.a;${lib}/libBulletCollision.a;${lib}/libLinearMath.a")

# The browser compiler (clang 14) keeps coroutines under std::experimental; web/include maps
# the standard header onto them.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A routine that hands over to another (a child routine ending) is a tail call; WebAssembly has
# them as an extension that current browsers all run.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
