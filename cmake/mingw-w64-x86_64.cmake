# Cross build for 64-bit Windows with Debian's mingw-w64 compiler:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALMIRO_MINGW x86_64-w64-mingw32)
# The "posix" flavour of the compiler has the whole C++ thread library.
set(CMAKE_C_COMPILER ${TALMIRO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALMIRO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TALMIRO_MINGW}-windres)

# Programs come from this machine, libraries and headers only from the Windows tree.
set(CMAKE_FIND_ROOT_PATH /usr/${TALMIRO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own run-time libraries go into each program, so a .exe runs on a bare
# Windows (or under Wine) without looking for DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs are run through Wine where it is installed.
find_program(TALMIRO_WINE NAMES wine wine64)
if(TALMIRO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALMIRO_WINE})
endif()
