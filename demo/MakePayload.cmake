# Writes an installer's payload with acepack: the primary archive from PRIMARY_DIR in exactly
# VOLUMES stored volumes, and, when SECOND is given, the second archive from SECOND_DIR in one,
# both into OUT. The demo's payload in a build folder uses it.
#
#   cmake -DACEPACK=<acepack> -DOUT=<folder> -DPRIMARY=<name.ace> [-DSECOND=<name.ace>
#         -DSECOND_DIR=<folder>] -DVOLUMES=<n> -DPRIMARY_DIR=<folder> -DSCRATCH=<folder>
#         -P MakePayload.cmake
#
# The volume size is searched for in SCRATCH: the smallest size that needs no more than VOLUMES
# volumes, which must then need exactly VOLUMES.
cmake_minimum_required(VERSION 3.25)

foreach(var ACEPACK OUT PRIMARY VOLUMES PRIMARY_DIR SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakePayload.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(stem ${PRIMARY} NAME_WE)

# The number of volumes acepack writes at the given size; one past VOLUMES when it refuses the size.
function(volumes_at size result)
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH})
  execute_process(COMMAND ${ACEPACK} -y -q -m0 -v ${size} ${SCRATCH}/${PRIMARY} ${PRIMARY_DIR}
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    math(EXPR count "${VOLUMES} + 1")
  else()
    file(GLOB written ${SCRATCH}/${stem}.*)
    list(LENGTH written count)
  endif()
  set(${result} ${count} PARENT_SCOPE)
endfunction()

# One volume holds everything: an upper bound for the search.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${ACEPACK} -y -q -m0 ${SCRATCH}/whole.ace ${PRIMARY_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "acepack could not pack ${PRIMARY_DIR}")
endif()
file(SIZE ${SCRATCH}/whole.ace high)
set(low 1)
while(low LESS high)
  math(EXPR middle "(${low} + ${high}) / 2")
  volumes_at(${middle} count)
  if(count GREATER VOLUMES)
    math(EXPR low "${middle} + 1")
  else()
    set(high ${middle})
  endif()
endwhile()
volumes_at(${low} count)
if(NOT count EQUAL VOLUMES)
  message(FATAL_ERROR "${PRIMARY_DIR} does not split into ${VOLUMES} volumes (at ${low} bytes: ${count})")
endif()
file(REMOVE_RECURSE ${SCRATCH})

file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${ACEPACK} -y -q -m0 -v ${low} ${OUT}/${PRIMARY} ${PRIMARY_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "acepack could not write ${OUT}/${PRIMARY}")
endif()
if(DEFINED SECOND)
  execute_process(COMMAND ${ACEPACK} -y -q ${OUT}/${SECOND} ${SECOND_DIR} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "acepack could not write ${OUT}/${SECOND}")
  endif()
endif()
message(STATUS "Payload in ${OUT}: ${PRIMARY} in ${VOLUMES} volumes of at most ${low} bytes ${SECOND}")
