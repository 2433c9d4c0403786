# Run by cpack once it has written the packages (CPACK_POST_BUILD_SCRIPTS):
# Debian's strip-nondeterminism gives a ZIP archive's entries a sorted order,
# the time SOURCE_DATE_EPOCH (else its own fixed time) and no owner or
# permission bits beyond rwxr-xr-x and rw-r--r--.
find_program(STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
set(timestamp "")
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(timestamp --timestamp "$ENV{SOURCE_DATE_EPOCH}")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(COMMAND "${STRIP_NONDETERMINISM}" --type zip ${timestamp} "${package}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
