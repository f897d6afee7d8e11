# Run by CPack on the staged files, before it builds the Debian package: what Debian wants
# of a package that a plain install does not need.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# Manual pages and the changelog compressed, with no name or time stamp in the header.
file(GLOB_RECURSE pages "${root}/share/man/*.1" "${root}/share/man/*.5")
foreach(file IN LISTS pages ITEMS "${root}/share/doc/vorla2/changelog")
  execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()

# The changelog's latest entry is the version being packaged.
execute_process(COMMAND gzip -dc "${root}/share/doc/vorla2/changelog.gz" OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^vorla2 \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "doc/changelog: the first entry is not version ${CPACK_PACKAGE_VERSION}")
endif()

# Stripped as dh_strip strips: without the compiler's .comment notes either.
file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy ${program} failed")
  endif()
endforeach()
