# Warnings and sanitizers for every target of the project, set in this one place.
add_library(corvane_options INTERFACE)
add_library(corvane::options ALIAS corvane_options)

# -Wconversion and -Wsign-conversion catch silent narrowing and sign changes (sizes against int
# counts); -Wshadow catches a name that hides another; -Wformat=2 checks printf-style calls
# whose format is not a literal; -Wundef catches #if on a macro that was never defined;
# -Wcast-qual and -Wold-style-cast keep every cast a named one that cannot drop const unseen;
# -Wnon-virtual-dtor, -Woverloaded-virtual and -Wextra-semi catch class mistakes. Qt's,
# GoogleTest's and the other libraries' headers come in as system headers, whose warnings the
# compiler leaves out, so the full set fits.
target_compile_options(corvane_options INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wformat=2 -Wundef
  -Wcast-qual -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wextra-semi)
# GCC 12 warns wrongly about overlapping copies inside std::string when it optimises (GCC bug
# 105329): the release builds of Linux and Windows would fail on library code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(corvane_options INTERFACE -Wno-restrict)
endif()
if(CORVANE_WARNINGS_AS_ERRORS)
  target_compile_options(corvane_options INTERFACE -Werror)
endif()

if(CORVANE_SANITIZE)
  set(_corvane_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                          -fno-omit-frame-pointer)
  target_compile_options(corvane_options INTERFACE ${_corvane_sanitizers})
  target_link_options(corvane_options INTERFACE ${_corvane_sanitizers})
endif()

# The fuzzers need the engine compiled with libFuzzer's coverage instrumentation and with the
# sanitizers, whose reports then end a run as a crash.
if(CORVANE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CORVANE_BUILD_FUZZERS needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(_corvane_fuzzing -fsanitize=fuzzer-no-link,address,undefined
                       -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(corvane_options INTERFACE ${_corvane_fuzzing})
  target_link_options(corvane_options INTERFACE -fsanitize=address,undefined)
endif()
