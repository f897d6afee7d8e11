# Install-time script: writes the launcher for the prefix the files are installed under,
# which is known only now (cmake --install --prefix, DESTDIR, CPack's staging).
# Given: VORLA2_DESKTOP_TEMPLATE, VORLA2_DESKTOP_SCRATCH, and the directories of the program,
# of the reference and of the shared data: VORLA2_BINDIR, VORLA2_REFERENCEDIR, VORLA2_DATADIR.
foreach(dir VORLA2_BINDIR VORLA2_REFERENCEDIR VORLA2_DATADIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()

# Exec is a command line: a path with blanks or shell characters goes in double quotes,
# with the four characters that stay special inside them escaped. Then, as for every
# string value, a backslash is doubled; a percent sign stands for itself only doubled.
set(program "${VORLA2_BINDIR}/vorla2")
if(program MATCHES "[^A-Za-z0-9/._+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" VORLA2_EXEC "${program}")
string(REPLACE "\\" "\\\\" VORLA2_PATH "${VORLA2_REFERENCEDIR}")

configure_file("${VORLA2_DESKTOP_TEMPLATE}" "${VORLA2_DESKTOP_SCRATCH}/vorla2.desktop" @ONLY)
file(INSTALL DESTINATION "${VORLA2_DATADIR}/applications" TYPE FILE FILES "${VORLA2_DESKTOP_SCRATCH}/vorla2.desktop")
