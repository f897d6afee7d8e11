# Cross-build for 64-bit Windows with Debian's mingw-w64, posix thread model.
# The win32-thread variant (the metapackage's default) has no std::mutex, so the compilers
# are named explicitly.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORLA2_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORLA2_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLA2_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLA2_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VORLA2_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static: Wine has no copy of the compiler's C++ run-time DLLs, and a program that asks for
# them exits with 53 before main. The C run-time's streams stay in text mode (LF written as
# CR LF); a program that must write LF alone says so itself (tools/binary_standard_error.cpp).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and gtest_discover_tests run the .exe files through Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(VORLA2_WINE NAMES wine wine64)
  if(VORLA2_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLA2_WINE})
  endif()
endif()
