# installer_host_tool(<name>): an imported executable <name> built for the build machine from the
# same sources, for commands that run during a cross build.
include(ExternalProject)

function(installer_host_tool name)
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(host_program ${host_dir}/assets/${name})
  set(launchers)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND launchers -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  ExternalProject_Add(host_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/windows/host
    BINARY_DIR ${host_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS -DINSTALLER_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release ${launchers}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target ${name}
    BUILD_BYPRODUCTS ${host_program}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    STEP_TARGETS build)
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${host_program})
  add_dependencies(${name} host_${name})
endfunction()
