# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix), whose
# POSIX thread model gives std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_corvane_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_corvane_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_corvane_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_corvane_mingw}-windres)

# Libraries and headers come from the MinGW tree (and CMAKE_PREFIX_PATH, such as the GoogleTest
# built for it); programs such as ninja from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_corvane_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The programs run on Windows, and under Wine on the build machine for the tests: started with
# the address space laid out without randomization (setarch -R). Debian's Wine comes without the
# preloader that reserves Windows' fixed addresses before the C heap is placed; the kernel puts
# that heap anywhere in the 1 GiB above the Wine loader (0x7d000000), and when it covers
# 0x7ffe0000, where Wine must map the shared user data page, the program ends during its start
# ("failed to map the shared user data: c0000018"; a parent's CreateProcessW fails with error
# 1359), about one start in several thousand. Without randomization the heap begins right after
# the loader, far below that page. The programs that a test starts under Wine come out laid out
# at random again; tests/process_runner.cpp starts those again when that happens.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch -R wine)
