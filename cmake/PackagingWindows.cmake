# The Windows packages, made on Linux: an installer (NSIS, Debian's makensis) and a zip, both
# holding the install tree, which on Windows is one folder (see VORLA2_INSTALL_PROGRAMDIR).
# The zip unpacks into one folder of the package's name, as CPack's archives do by default.
# Included by Packaging.cmake before CPack; VORLA2_WINDOWS_ICON comes from the program's build
# (src/shell/icons), VORLA2_DESCRIPTION from cmake/Version.cmake.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win64)
# The folder under Program Files, the Start-menu folder and the installer's title.
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${CPACK_PACKAGE_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${CPACK_PACKAGE_NAME})
# The programs without their debugging information, which no user needs. Stripping stamps a
# program's header with the time it runs, which would make the installer's programs differ from
# the zip's: at packing time SOURCE_DATE_EPOCH, when not given, is the last commit's time (the
# configure time outside a git checkout), which the programs' headers and the zip's entries
# then carry.
set(CPACK_STRIP_FILES ON)
set(VORLA2_SOURCE_DATE "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE VORLA2_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT VORLA2_SOURCE_DATE MATCHES "^[0-9]+$")
  string(TIMESTAMP VORLA2_SOURCE_DATE "%s" UTC)
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CPackWindowsOptions.cmake @ONLY CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @VORLA2_SOURCE_DATE@)
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackWindowsOptions.cmake)
# Texts below go to NSIS as they are written here, backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)

# A 64-bit installer for a 64-bit program: it installs under the 64-bit Program Files and
# writes the 64-bit registry, and it runs where no 32-bit Windows layer is installed.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
set(CPACK_NSIS_DISPLAY_NAME ${CPACK_PACKAGE_NAME})
set(CPACK_NSIS_MUI_ICON ${VORLA2_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${VORLA2_WINDOWS_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME vorla2.exe)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# The shortcut starts vorla2 in the installation folder (CreateShortCut takes the output path
# as the working directory), where vorla.ref is. The uninstaller removes it again, and the
# vendor's registry key, which CPack's own uninstaller leaves empty behind.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\vorla2.lnk" "$INSTDIR\vorla2.exe" "" "$INSTDIR\vorla2.exe" 0 SW_SHOWNORMAL "" "@VORLA2_DESCRIPTION@"
]])
string(CONFIGURE "${CPACK_NSIS_CREATE_ICONS_EXTRA}" CPACK_NSIS_CREATE_ICONS_EXTRA @ONLY)
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\vorla2.lnk\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
")

# The licence beside the programs, as a .txt with Windows line ends, so that a double click
# shows it in any editor.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION ${VORLA2_INSTALL_PROGRAMDIR})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
