# Warnings and sanitizers for every target of the project, set in this one place.
add_library(corvane_options INTERFACE)
add_library(corvane::options ALIAS corvane_options)

target_compile_options(corvane_options INTERFACE -Wall -Wextra -Wpedantic)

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
