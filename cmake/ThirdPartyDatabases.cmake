# The two database libraries of the ledger, as targets that every build links
# the same way:
#
#   corvane::sqlite3   SQLite (sqlite3.h)
#   corvane::libpq     PostgreSQL's client library (libpq-fe.h)
#
# Natively they are Debian's (libsqlite3-dev, libpq-dev). Debian ships no
# MinGW build of either, so the Windows builds compile them here, as static
# libraries, from the pinned sources that .ci/setup fetches into
# CORVANE_THIRD_PARTY_DIR (see .ci/third-party), with a fixed configuration:
# no configure step, no readline, zlib, ICU, OpenSSL, GSSAPI or LDAP. They
# are compiled once per build folder, only when something links them, and
# without the project's warnings-as-errors.

if(NOT CMAKE_CROSSCOMPILING)
  find_package(SQLite3 REQUIRED)
  find_package(PostgreSQL REQUIRED)
  add_library(corvane_sqlite3 INTERFACE)
  target_link_libraries(corvane_sqlite3 INTERFACE SQLite::SQLite3)
  add_library(corvane_libpq INTERFACE)
  target_link_libraries(corvane_libpq INTERFACE PostgreSQL::PostgreSQL)
  add_library(corvane::sqlite3 ALIAS corvane_sqlite3)
  add_library(corvane::libpq ALIAS corvane_libpq)
  return()
endif()

# The same default as .ci/third-party's.
if(DEFINED ENV{CORVANE_THIRD_PARTY_DIR})
  set(default_dir "$ENV{CORVANE_THIRD_PARTY_DIR}")
else()
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    set(default_dir /var/cache/corvane/third-party)
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(default_dir "$ENV{XDG_CACHE_HOME}/corvane/third-party")
  else()
    set(default_dir "$ENV{HOME}/.cache/corvane/third-party")
  endif()
endif()
set(CORVANE_THIRD_PARTY_DIR "${default_dir}" CACHE PATH
    "Folder of the SQLite and libpq sources that .ci/setup fetches for the Windows builds")

set(sqlite_dir ${CORVANE_THIRD_PARTY_DIR}/sqlite-3.53.2)
set(pg_dir ${CORVANE_THIRD_PARTY_DIR}/postgresql-15)
foreach(file ${sqlite_dir}/sqlite3.c ${pg_dir}/.version)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: run .ci/setup (or .ci/third-party) to fetch the sources "
                        "of SQLite and libpq, or set CORVANE_THIRD_PARTY_DIR to where they are.")
  endif()
endforeach()

# What both libraries are compiled with instead of corvane::options: their own
# code's warnings are not ours to fix, and paths in the objects are relative
# to the source folder.
add_library(corvane_third_party_options INTERFACE)
target_compile_options(corvane_third_party_options INTERFACE -w
  -ffile-prefix-map=${CORVANE_THIRD_PARTY_DIR}/=)

# --- SQLite ----------------------------------------------------------------
# The amalgamation with SQLite's defaults (as Debian's build keeps them), but
# no loading of extensions: nothing runs code from a DLL named at run time.
add_library(corvane_sqlite3 STATIC EXCLUDE_FROM_ALL ${sqlite_dir}/sqlite3.c)
target_include_directories(corvane_sqlite3 SYSTEM PUBLIC ${sqlite_dir})
target_compile_definitions(corvane_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
# Optimised for size, as SQLite suggests for an embedded library: a third
# smaller, and a quarter quicker to compile than with -O2, the one file that
# the build cannot compile in parallel.
target_compile_options(corvane_sqlite3 PRIVATE -Os)
target_link_libraries(corvane_sqlite3 PRIVATE corvane_third_party_options)
add_library(corvane::sqlite3 ALIAS corvane_sqlite3)

# --- libpq -----------------------------------------------------------------
file(STRINGS ${pg_dir}/.version pg_debian_version LIMIT_COUNT 1)
if(NOT pg_debian_version MATCHES "^(([0-9]+)\\.([0-9]+))-")
  message(FATAL_ERROR "${pg_dir}/.version names no PostgreSQL version: ${pg_debian_version}")
endif()
set(PG_VERSION ${CMAKE_MATCH_1})
set(PG_MAJORVERSION ${CMAKE_MATCH_2})
set(PG_MINORVERSION ${CMAKE_MATCH_3})
math(EXPR PG_VERSION_NUM "${PG_MAJORVERSION} * 10000 + ${PG_MINORVERSION}")
set(libpq_config ${CMAKE_BINARY_DIR}/third-party/libpq-config)
configure_file(${CMAKE_CURRENT_LIST_DIR}/libpq/pg_config.h.in ${libpq_config}/pg_config.h @ONLY)

# The objects that libpq's own build puts into libpq.dll for Windows: libpq's
# sources and the pieces of src/common and src/port that they use (the
# archive members that the linker takes from libpgcommon_shlib.a and
# libpgport_shlib.a).
set(libpq_sources)
foreach(name fe-auth-scram fe-auth fe-connect fe-exec fe-lobj fe-misc fe-print fe-protocol3 fe-secure
             fe-trace legacy-pqsignal libpq-events pqexpbuffer win32 pthread-win32)
  list(APPEND libpq_sources ${pg_dir}/src/interfaces/libpq/${name}.c)
endforeach()
foreach(name base64 cryptohash encnames hmac ip link-canary md5_common md5 saslprep scram-common sha1 sha2
             string unicode_norm wchar)
  list(APPEND libpq_sources ${pg_dir}/src/common/${name}.c)
endforeach()
foreach(name chklocale dirmod explicit_bzero getaddrinfo getpeereid inet_aton inet_net_ntop noblock open
             pg_strong_random pgsleep pgstrcasecmp snprintf strerror strlcpy system timingsafe_bcmp
             win32common win32error win32ntdll win32setlocale win32stat)
  list(APPEND libpq_sources ${pg_dir}/src/port/${name}.c)
endforeach()

add_library(corvane_libpq STATIC EXCLUDE_FROM_ALL ${libpq_sources})
target_include_directories(corvane_libpq PRIVATE
  ${libpq_config} ${CMAKE_CURRENT_LIST_DIR}/libpq
  ${pg_dir}/src/include ${pg_dir}/src/include/port/win32 ${pg_dir}/src/port ${pg_dir}/src/interfaces/libpq)
target_compile_definitions(corvane_libpq PRIVATE FRONTEND UNSAFE_STAT_OK SO_MAJOR_VERSION=5
  WIN32_STACK_RLIMIT=4194304
  # SSPI's functions are called directly, not through an import table:
  # corvane::sspi_system_folder defines them and loads secur32.dll from the
  # system folder (secur32.dll is no KnownDLL).
  _NO_KSECDD_IMPORT_
  # libpq's partial pthreads for Windows (pthread-win32.c) under names of
  # its own, apart from winpthreads' functions that the C++ run-time links.
  pthread_self=pq_win32_pthread_self pthread_setspecific=pq_win32_pthread_setspecific
  pthread_getspecific=pq_win32_pthread_getspecific pthread_mutex_init=pq_win32_pthread_mutex_init
  pthread_mutex_lock=pq_win32_pthread_mutex_lock pthread_mutex_unlock=pq_win32_pthread_mutex_unlock)
target_compile_options(corvane_libpq PRIVATE -O2)
target_link_libraries(corvane_libpq PRIVATE corvane_third_party_options)
# What libpq uses of Windows: Winsock (ws2_32), the folder of pgpass.conf
# (shell32), the user's name and the security of files (advapi32), all
# KnownDLLs; and SSPI from secur32.dll, through corvane::sspi_system_folder.
target_link_libraries(corvane_libpq INTERFACE corvane::sspi_system_folder ws2_32 shell32 advapi32)

# Users include <libpq-fe.h> alone, with the two headers that it includes.
set(libpq_include ${CMAKE_BINARY_DIR}/third-party/libpq-include)
configure_file(${pg_dir}/src/interfaces/libpq/libpq-fe.h ${libpq_include}/libpq-fe.h COPYONLY)
configure_file(${pg_dir}/src/include/postgres_ext.h ${libpq_include}/postgres_ext.h COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/libpq/pg_config_ext.h ${libpq_include}/pg_config_ext.h COPYONLY)
target_include_directories(corvane_libpq SYSTEM INTERFACE ${libpq_include})
add_library(corvane::libpq ALIAS corvane_libpq)
