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
