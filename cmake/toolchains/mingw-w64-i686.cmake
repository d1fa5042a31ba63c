# 32-bit Windows with Debian's mingw-w64 (posix thread model). These programs build here but
# cannot run: the machines execute no 32-bit code, so the emulator only reports that.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
