# Debian's hardening flags for the Linux programs, as dpkg-buildflags gives
# them with every hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all):
# fortified functions, the stack protector, read-only relocations and
# immediate binding. Only the hardening part is taken: the optimisation and
# debug levels stay the build type's, and dpkg-buildflags' -ffile-prefix-map
# of the current folder is left out (the project maps its own folders, so
# that a build does not depend on where it ran). _FORTIFY_SOURCE needs
# optimisation, so a Debug build goes without it.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags not found: the programs are built without Debian's hardening flags")
  return()
endif()

function(corvane_debian_flags kind out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*|fmacro-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

corvane_debian_flags(CPPFLAGS cppflags)
corvane_debian_flags(CFLAGS cflags)
corvane_debian_flags(CXXFLAGS cxxflags)
corvane_debian_flags(LDFLAGS ldflags)
list(TRANSFORM cppflags REPLACE "^(-D_FORTIFY_SOURCE=.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
target_compile_options(corvane_options INTERFACE
  ${cppflags}
  "$<$<COMPILE_LANGUAGE:C>:${cflags}>"
  "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>")
target_link_options(corvane_options INTERFACE ${ldflags})
message(STATUS "Debian hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
