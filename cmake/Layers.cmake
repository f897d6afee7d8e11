# Each library of ours exposes its own folder's headers and nothing else, under the path its
# includes spell ("touslesorganes/etudie.h"): a folder in the build tree per library holds one
# link per header of that folder alone. A library then finds the headers of the libraries it
# links and no others, so an include the build does not declare fails to compile. BASE is the
# folder the includes' paths start from (src by default; tests for the test support).
function(vorla2_expose_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BASE" "")
  if(NOT arg_BASE)
    set(arg_BASE ${PROJECT_SOURCE_DIR}/src)
  endif()
  file(RELATIVE_PATH folder ${arg_BASE} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
