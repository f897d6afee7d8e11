# The form description (src/touslesorganes/TForm1.desc), "Object.Property = value" lines, read
# at configure time for what is made from it: the Qt port's Form1.ui and the tests' copy of the
# window's geometry. The Win32 port stores the file itself, as a resource.
#
# vorla2_read_form_description(FILE): sets FORM_<Object>_<Property>, the dots made
# underscores (FORM_Button1_Left), in the caller's scope, and configures again when FILE changes.
function(vorla2_read_form_description file)
  file(STRINGS ${file} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([A-Za-z0-9_.]+)[ \t]*=(.*)$")
      string(REPLACE "." "_" name "${CMAKE_MATCH_1}")
      string(STRIP "${CMAKE_MATCH_2}" value)
      set(FORM_${name} "${value}" PARENT_SCOPE)
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()
