# The one version header, version.h, for whatever shows the version: the target
# vorla2_version gives it. The version also as the four numbers of a Windows version resource,
# the missing ones 0; and the one-line description that the Windows version resource and
# shortcut show.
set(VORLA2_DESCRIPTION "vorla2 : référence interactive sur le corps humain")
set(version_numbers)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND version_numbers 0)
  else()
    list(APPEND version_numbers ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN version_numbers ", " VORLA2_VERSION_NUMBERS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/include/version/version.h @ONLY)
add_library(vorla2_version INTERFACE)
target_include_directories(vorla2_version INTERFACE ${PROJECT_BINARY_DIR}/include/version)
