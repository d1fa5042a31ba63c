# toolkit_embed_resource(<target> TYPE <type> NAME <name> FILE <file> [DEPENDS <targets>...])
#
# Compiles <file> into <target> (an executable or shared library that links
# `toolkit`) as the resource <type>/<name>, found at run time with
# FindResource(type, name). The bytes go in with the assembler's .incbin, so
# even large files cost no compile time. <file> may be produced at build time;
# name the targets that produce it in DEPENDS. On Windows the same call makes a real resource of the
# executable (a resource script compiled by the resource compiler).

if(WIN32)
  enable_language(RC)
endif()

function(toolkit_embed_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TYPE;NAME;FILE" "DEPENDS")
  if(NOT arg_TYPE OR NOT arg_NAME OR NOT arg_FILE)
    message(FATAL_ERROR "toolkit_embed_resource(${target}): TYPE, NAME and FILE are required")
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    # The linker would drop the registration of a resource nothing refers to.
    message(FATAL_ERROR "toolkit_embed_resource(${target}): embed into the executable, not a static library")
  endif()
  foreach(field TYPE NAME)
    if(NOT arg_${field} MATCHES "^[A-Za-z0-9_]+$")
      message(FATAL_ERROR "toolkit_embed_resource(${target}): ${field} '${arg_${field}}' must be letters, digits, _")
    endif()
  endforeach()
  get_filename_component(file "${arg_FILE}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(file MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "toolkit_embed_resource(${target}): the path of ${file} cannot go into .incbin")
  endif()

  string(TOUPPER "${arg_TYPE}/${arg_NAME}" key)
  get_target_property(known ${target} TOOLKIT_RESOURCES)
  if(known AND key IN_LIST known)
    message(FATAL_ERROR "toolkit_embed_resource(${target}): ${key} is embedded twice")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY TOOLKIT_RESOURCES ${key})

  if(WIN32)
    # On Windows they are the executable's real resources, compiled from a one-line script by the
    # resource compiler and found by the system's FindResource.
    set(rc_type ${arg_TYPE})
    if(arg_TYPE STREQUAL "RCDATA")
      set(rc_type RCDATA)
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/${arg_TYPE}_${arg_NAME}.rc)
    file(WRITE ${script}.in "${arg_NAME} ${rc_type} \"${file}\"\n")
    configure_file(${script}.in ${script} COPYONLY)
    set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${file})
    target_sources(${target} PRIVATE ${script})
    if(arg_DEPENDS)
      add_dependencies(${target} ${arg_DEPENDS})
    endif()
    return()
  endif()

  string(MD5 hash "${target}/${key}")
  string(SUBSTRING ${hash} 0 16 hash)
  set(symbol toolkit_resource_${hash})
  set(type ${arg_TYPE})
  set(name ${arg_NAME})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/${arg_TYPE}_${arg_NAME}.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbeddedResource.cpp.in ${source} @ONLY)
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${source})
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()
endfunction()
