# Shared part of the Windows cross builds. The including file sets MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A produced .exe or .dll must need nothing but Windows: the compiler's runtime and the
# thread library are linked into it.
set(_installer_static "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_installer_static}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_installer_static}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_installer_static}")

# Windows programs built here run under Wine's 64-bit loader, with a prefix of their own
# inside the build tree, so add_test and test discovery work unchanged.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../windows/wine-run.sh;${CMAKE_BINARY_DIR}/wine-prefix")
# Test lists are read when CTest runs, not at build time: building never starts Wine, and the
# 32-bit build links its tests without running them.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
