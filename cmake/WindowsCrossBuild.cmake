# What a cross-build for Windows takes from the build machine: header-only libraries.
#
# CLI11 is headers only, but its package configuration would add the build machine's /usr/include
# to the search path, whose C library headers must not mix with MinGW's. Its target is defined
# here over its headers alone; the package configuration then finds it defined and adds nothing.
if(NOT TARGET CLI11::CLI11 AND EXISTS /usr/include/CLI/CLI.hpp)
  set(_corvane_cli11 ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${_corvane_cli11})
  file(CREATE_LINK /usr/include/CLI ${_corvane_cli11}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_corvane_cli11})
  set(CLI11_DIR /usr/share/cmake/CLI11 CACHE PATH "CLI11's package configuration")
endif()
# nlohmann-json likewise.
if(NOT TARGET nlohmann_json::nlohmann_json AND EXISTS /usr/include/nlohmann/json.hpp)
  set(_corvane_json ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${_corvane_json})
  file(CREATE_LINK /usr/include/nlohmann ${_corvane_json}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json
                        PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_corvane_json})
  set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json CACHE PATH
      "nlohmann-json's package configuration")
endif()

# Programs that run alone: the C++ and GCC run-time libraries and winpthread linked in, so that
# corvane-cli.exe and the tests need no DLL beside them.
add_link_options(-static)

# Under Wine the build machine's files are on drive Z:; the tests name their programs and data
# with it.
set(CORVANE_HOST_DRIVE "Z:")

# zlib (Debian's libz-mingw-w64-dev), for Club Log's cty.xml.gz: linked in as the run-time
# libraries are, so that corvane-cli.exe needs no zlib1.dll beside it.
set(ZLIB_USE_STATIC_LIBS ON)
