# Run at build time (cmake -P): a manual page as the plain text a Windows editor shows, for
# readers without man: rendered by mandoc, its bold and underlining taken out by col, in UTF-8
# with a byte-order mark (so that Notepad reads it as UTF-8) and CR LF line ends.
# Variables: MANDOC, COL, PAGE, OUTPUT.
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${MANDOC} -T utf8 -O width=78 ${PAGE} COMMAND ${COL} -bx
  OUTPUT_VARIABLE text RESULTS_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PAGE}: rendering failed (${results})")
  endif()
endforeach()
string(REPLACE "\n" "\r\n" text "${text}")
# The byte-order mark is the one character between the quotes.
file(WRITE ${OUTPUT} "﻿${text}")
