# Cross-build for 64-bit Windows with Debian's MinGW-w64, tests run under Wine.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW_PREFIX x86_64-w64-mingw32)
# The -posix compilers: the win32 thread model has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${ORVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_PREFIX}-windres)

# ORVANE_WINDOWS_PREFIX (a variable or the environment) is the prefix of the Qt and libcurl built for
# Windows by scripts/windows-toolchain.sh; the Qt-free core needs neither.
if(NOT ORVANE_WINDOWS_PREFIX AND DEFINED ENV{ORVANE_WINDOWS_PREFIX})
  set(ORVANE_WINDOWS_PREFIX "$ENV{ORVANE_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_PREFIX} ${ORVANE_WINDOWS_PREFIX})
# libcurl's zlib linked in, not zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Statically linked programs need none of MinGW's run-time DLLs, which Wine would not find.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
