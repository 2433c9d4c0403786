# The Debian packages, split as Debian's policy asks for a library:
#   corvane                 the tool, its manual page and bash completion;
#   libcorvane-md5-1        the shared library libcorvane-md5.so.1 (named
#                           after its soname), with its shlibs and symbols
#                           files and the ldconfig trigger;
#   libcorvane-md5-dev      the header <corvane/md5.h> and the link
#                           libcorvane-md5.so (-lcorvane-md5).
# Each carries its copyright file and changelog under /usr/share/doc (the
# packages are made here, not from a separate Debian packaging of the source,
# so they are native: the changelog is changelog.gz, as Debian's policy asks). The
# packages' times are those of SOURCE_DATE_EPOCH when it is set.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

set(debian_source ${CMAKE_CURRENT_SOURCE_DIR}/debian)
set(debian_binary ${CMAKE_CURRENT_BINARY_DIR}/debian)
set(tool_package corvane)
set(CORVANE_MD5_PACKAGE libcorvane-md5-${PROJECT_VERSION_MAJOR})
set(dev_package libcorvane-md5-dev)

# Debian's multiarch library folder, e.g. /usr/lib/x86_64-linux-gnu.
set(libdir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
# libcorvane-md5.so.1.0.0 and its soname link in the library package, the
# link libcorvane-md5.so in the -dev package.
install(TARGETS md5 LIBRARY DESTINATION ${libdir} COMPONENT library NAMELINK_COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/md5/md5.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane
        COMPONENT development)

# The changelog's date: SOURCE_DATE_EPOCH when set (string(TIMESTAMP) reads
# it), else the time of configuring.
string(TIMESTAMP CORVANE_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${debian_source}/changelog.in ${debian_binary}/changelog @ONLY)
configure_file(${debian_source}/shlibs.in ${debian_binary}/shlibs @ONLY)
# The symbols file names each exported function with the first version that
# had it; a new function gets the version that adds it.
configure_file(${debian_source}/symbols.in ${debian_binary}/symbols @ONLY)

# The manual page and the bash completion are made from the built program's
# help texts. help2man dates the page by SOURCE_DATE_EPOCH; its value at
# configure time is on the command line, so that a new value remakes the page.
# help2man runs the program through the shell, which would split a path with
# a space in it: it runs it as ./corvane in the program's own folder.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(source_date_epoch SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH})
else()
  set(source_date_epoch --unset=SOURCE_DATE_EPOCH)
endif()
set(help_scripts ${CMAKE_CURRENT_SOURCE_DIR}/help)
set(man_page ${debian_binary}/corvane.1)
add_custom_command(
  OUTPUT ${man_page}.gz ${debian_binary}/corvane.bash-completion
  COMMAND ${Python3_EXECUTABLE} ${help_scripts}/make_man_include.py $<TARGET_FILE:corvane>
          ${debian_binary}/commands.h2m ${PROJECT_SOURCE_DIR}/README.md
  COMMAND ${CMAKE_COMMAND} -E env ${source_date_epoch} LC_ALL=C.UTF-8
          ${HELP2MAN} --no-info --no-discard-stderr --section 1
          --name "write and check lists of IMEI and MEID identifiers"
          --include ${debian_binary}/commands.h2m --output ${man_page} ./$<TARGET_FILE_NAME:corvane>
  COMMAND ${GZIP} -9nf ${man_page}
  COMMAND ${Python3_EXECUTABLE} ${help_scripts}/make_completion.py $<TARGET_FILE:corvane>
          ${debian_binary}/corvane.bash-completion
  DEPENDS corvane ${help_scripts}/corvane_help.py ${help_scripts}/make_man_include.py ${PROJECT_SOURCE_DIR}/README.md
          ${help_scripts}/make_completion.py
  WORKING_DIRECTORY $<TARGET_FILE_DIR:corvane>
  COMMENT "Making the manual page corvane(1) and the bash completion from corvane's help"
  VERBATIM)
add_custom_command(
  OUTPUT ${debian_binary}/changelog.gz
  COMMAND ${GZIP} -9nc ${debian_binary}/changelog > ${debian_binary}/changelog.gz
  DEPENDS ${debian_binary}/changelog
  VERBATIM)
add_custom_target(corvane_debian_files ALL DEPENDS
  ${man_page}.gz ${debian_binary}/corvane.bash-completion ${debian_binary}/changelog.gz)

install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
install(FILES ${debian_binary}/corvane.bash-completion RENAME corvane
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT tool)
foreach(component_package IN ITEMS "tool;${tool_package}" "library;${CORVANE_MD5_PACKAGE}"
                                   "development;${dev_package}")
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  install(FILES ${debian_source}/copyright ${debian_binary}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_MONOLITHIC_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tool library development)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dependencies are those of the binaries' shared libraries, as
# dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ${tool_package})
# libpq and SQLite are loaded when the ledger first uses them, and libcrypto
# at the first digest, so dpkg-shlibdeps does not see them: their packages
# are named here, at the versions that have the functions the tool calls
# (sqlite3_changes64 came with SQLite 3.37; EVP_MD_fetch with OpenSSL 3.0).
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libpq5, libsqlite3-0 (>= 3.37.0), libssl3 (>= 3.0.0)")
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_DESCRIPTION "write and check lists of IMEI and MEID identifiers
The corvane tool writes, completes and checks lists of IMEI and MEID
identifiers as text files with CR LF line ends, byte for byte as the
Corvane program for Windows writes them, and tells what one identifier is.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${CORVANE_MD5_PACKAGE})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "MD5 message digest library of Corvane
The MD5 message digest of RFC 1321 as a small shared library with the
functions MD5Init, MD5Update, MD5Final and MDString, as Corvane's md5.dll
offers them on Windows.")
# No ldconfig call in maintainer scripts (cpack/Internal/CPack/CPackDeb.cmake
# keeps CPack from writing them): the trigger runs it once.
set(CPACK_MODULE_PATH ${debian_source}/cpack)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA "${debian_binary}/shlibs;${debian_binary}/symbols;${debian_source}/triggers")
# The staged programs lose the sections that dh_strip removes as well
# (.comment, .note): cpack-stage.cmake does it with this objcopy.
set(CPACK_CORVANE_OBJCOPY ${CMAKE_OBJCOPY})

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${dev_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${CORVANE_MD5_PACKAGE} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "MD5 message digest library of Corvane - development files
The header <corvane/md5.h> and the link to build programs with the Corvane
MD5 library: compile with #include <corvane/md5.h> and link with
-lcorvane-md5.")
