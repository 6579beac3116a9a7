# Precompiled headers for the C++ libraries and programs of the build with many sources: the
# standard and third-party headers that most sources include are parsed once per target instead
# of once per source. A precompiled header costs about as much as six sources' headers (and
# 100 MB), so smaller targets go without. Targets under tests/ also get GoogleTest.
set(FW_PCH_MIN_SOURCES 6)
set(FW_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <cstdio> <filesystem> <fstream> <functional> <map> <memory>
  <optional> <string> <string_view> <vector> <nlohmann/json.hpp>)

function(fw_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    fw_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

fw_targets_under(${CMAKE_SOURCE_DIR} fw_all_targets)
foreach(t IN LISTS fw_all_targets)
  get_target_property(type ${t} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    continue()
  endif()
  get_target_property(sources ${t} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS FW_PCH_MIN_SOURCES)
    continue()
  endif()
  get_target_property(dir ${t} SOURCE_DIR)
  set(headers ${FW_PCH_HEADERS})
  if(dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
    list(APPEND headers <gtest/gtest.h>)
  endif()
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${t} PRIVATE ${headers})
endforeach()
