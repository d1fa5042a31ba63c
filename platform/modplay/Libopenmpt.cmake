# libopenmpt for the playback library that ships (Windows, and Linux with the GTK backend), built from Debian's source package: FetchLibopenmpt.sh
# unpacks it once into the build tree, and this compiles its renderer (common, soundlib, sounddsp and the
# C interface) into the static library `openmpt_static`. No optional codec: no zlib, mpg123, ogg or vorbis,
# so compressed samples in module formats that need them are skipped by the library itself.
# Another build folder of the same kind that already compiled it: its unpacked source and static library are used
# as they are, which saves the compile (5 to 10 minutes on 2 cores).
set(MODPLAY_OPENMPT_FROM "" CACHE PATH "A build folder of the same kind whose compiled libopenmpt this build reuses")
if(MODPLAY_OPENMPT_FROM)
  file(RELATIVE_PATH here ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set(openmpt_library ${MODPLAY_OPENMPT_FROM}/${here}/libopenmpt_static.a)
  set(openmpt_headers ${MODPLAY_OPENMPT_FROM}/_deps/libopenmpt/libopenmpt)
  if(NOT EXISTS ${openmpt_library} OR NOT EXISTS ${openmpt_headers}/libopenmpt/libopenmpt.h)
    message(FATAL_ERROR "${MODPLAY_OPENMPT_FROM} holds no compiled libopenmpt")
  endif()
  add_library(openmpt_static STATIC IMPORTED)
  set_target_properties(openmpt_static PROPERTIES
    IMPORTED_LOCATION ${openmpt_library} INTERFACE_INCLUDE_DIRECTORIES ${openmpt_headers})
  return()
endif()
set(MODPLAY_OPENMPT_ROOT ${CMAKE_BINARY_DIR}/_deps/libopenmpt)
set(openmpt_dir ${MODPLAY_OPENMPT_ROOT}/libopenmpt)
if(NOT EXISTS ${openmpt_dir}/libopenmpt/libopenmpt.h)
  message(STATUS "Fetching Debian's libopenmpt source package")
  execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/FetchLibopenmpt.sh ${MODPLAY_OPENMPT_ROOT}
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Could not fetch the libopenmpt source package")
  endif()
endif()

file(GLOB_RECURSE openmpt_sources
  ${openmpt_dir}/common/*.cpp ${openmpt_dir}/soundlib/*.cpp ${openmpt_dir}/sounddsp/*.cpp)
list(APPEND openmpt_sources
  ${openmpt_dir}/libopenmpt/libopenmpt_c.cpp ${openmpt_dir}/libopenmpt/libopenmpt_cxx.cpp
  ${openmpt_dir}/libopenmpt/libopenmpt_ext_impl.cpp ${openmpt_dir}/libopenmpt/libopenmpt_impl.cpp)

add_library(openmpt_static STATIC ${openmpt_sources})
# Its own language level and no warnings of ours: this is code from elsewhere, compiled as shipped. -O1 keeps
# the build short; four channels at 44.1 kHz cost little either way.
set_target_properties(openmpt_static PROPERTIES CXX_STANDARD 17 CXX_EXTENSIONS OFF)
# Replaces the project's own options (warnings, sanitizers) rather than adding to them.
set_property(TARGET openmpt_static PROPERTY COMPILE_OPTIONS -w -O1 -g0)
target_compile_definitions(openmpt_static PRIVATE LIBOPENMPT_BUILD MPT_PACKAGE=true)
target_include_directories(openmpt_static
  PRIVATE ${openmpt_dir} ${openmpt_dir}/src ${openmpt_dir}/common ${openmpt_dir}/build/svn_version
  INTERFACE ${openmpt_dir})
