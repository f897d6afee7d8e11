# What every package of vorla2 says about itself. The generator-specific settings follow in
# one file per system: the Debian package on Linux, the installer and the zip on Windows.
set(CPACK_PACKAGE_NAME vorla2)
set(CPACK_PACKAGE_VENDOR "The vorla2 developers")
set(CPACK_PACKAGE_CONTACT "vorla2 maintainers <maintainers@users.noreply.c-seed-d3d461b2.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interactive reference about the human body, in French")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake OPTIONAL)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingDebian.cmake OPTIONAL)
endif()

include(CPack)
