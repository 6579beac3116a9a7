# The browser's fieldwork: the same game, its store kept in the page's local storage, its scenes,
# settings and fonts packed beside it (/game, /usr/share/fonts), WebGL 2 and no threads.
target_sources(fieldwork PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/store/web_storage_vfs.cpp)
target_compile_definitions(fieldwork PRIVATE FW_ASSET_DIR="/game")
set(fonts /usr/share/fonts/truetype/dejavu)
target_link_options(fieldwork PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576 -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall
  # SDL's sound calls these from its own script (the first resumes the sound on the first
  # touch); their names start with $, which the build tools would expand, so they are in a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_library_deps.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config@/game/config"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
