# What every package of vorla2 says about itself. The generator-specific settings follow in
# one file per system: the Debian package on Linux, the installer and the zip on Windows.
set(CPACK_PACKAGE_NAME vorla2)
set(CPACK_PACKAGE_VENDOR "The vorla2 developers")
set(CPACK_PACKAGE_CONTACT "vorla2 maintainers <maintainers@users.noreply.c-seed-d3d461b2.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interactive reference about the human body, in French")
set(CPACK_PACKAGE_DESCRIPTION [=[
vorla2 asks, in French, which part of the body, what kind of study, which
body system and what kind of organic study to consider, and lists every entry
of its reference file that matches, one at a time, then asks again. Its window
holds one button that starts the questions in the terminal.
]=])
if(WIN32)
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[

The package ships the reference, its format (FORMAT.txt) and two tools for
authors of reference files: vorla2-verifier, which tells where and why vorla2
refuses a file, and vorla2-table, which turns a reference file into a
spreadsheet table (.xlsx or CSV) and back.]=])
else()
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[

The package ships the reference, a menu entry, the manual page of the
reference file's format, vorla.ref(5), and two tools for its authors:
vorla2-verifier, which tells where and why vorla2 refuses a file, and
vorla2-table, which turns a reference file into a spreadsheet table and back.]=])
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake OPTIONAL)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingDebian.cmake OPTIONAL)
endif()

include(CPack)
