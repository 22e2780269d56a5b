# corvane-cli for Windows as a ZIP: corvane-cli-<version>-win64.zip with corvane-cli.exe (the
# run-time libraries linked in), the sample data and a short README, all in one folder.
install(TARGETS corvane-cli RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/sample/cty.plist
              ${PROJECT_SOURCE_DIR}/data/sample/copyright.txt
        DESTINATION ${CORVANE_WINDOWS_SAMPLE_DIR})
# Windows readers expect CR LF line ends in a text file.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/windows-readme.txt _corvane_readme)
string(REPLACE "@VERSION@" "${PROJECT_VERSION}" _corvane_readme "${_corvane_readme}")
string(REPLACE "\n" "\r\n" _corvane_readme "${_corvane_readme}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/README.txt "${_corvane_readme}")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME corvane-cli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZELTOX")
set(CPACK_PACKAGE_FILE_NAME corvane-cli-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
