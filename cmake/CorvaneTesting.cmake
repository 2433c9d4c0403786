# Test helpers. Natively a test runs as it is; in a Windows build it runs
# under Wine (the toolchain's emulator) inside the `wine_env` fixture, which
# starts a private X display and boots a Wine prefix once for the whole run.

set(CORVANE_WINE_STATE ${CMAKE_BINARY_DIR}/wine-env)

# Some kernels run no 32-bit programs at all (their IA-32 emulation is off).
# There the i686 build's tests run Wine's 32-bit loader under qemu-i386
# (wine-qemu.sh; .ci/setup fetches it). Without it they cannot run: they are
# registered but disabled, so that CTest lists them as not run, and a warning
# says why. A missing Wine is not hidden this way: its tests fail.
set(CORVANE_WINE_TESTS_DISABLED OFF)
if(CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  execute_process(
    COMMAND sh -c "CORVANE_WINE_SCRIPTS=$0; . \"$0/wine-loader.sh\"
                   if [ -e /usr/lib/wine/wine ] && ! wine_runs_win32; then echo none
                   elif wine_needs_qemu && wine_qemu_ready; then echo qemu; fi"
            ${CMAKE_CURRENT_LIST_DIR}
    OUTPUT_VARIABLE wine_i386 OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(wine_i386 STREQUAL "none")
    set(CORVANE_WINE_TESTS_DISABLED ON)
    message(WARNING "This machine cannot run 32-bit programs and has no qemu-i386 "
                    "runner (run .ci/setup): the i686 tests under Wine are disabled here.")
  elseif(wine_i386 STREQUAL "qemu")
    message(STATUS "The i686 tests run Wine's 32-bit loader under qemu-i386")
  endif()
endif()

# Time limits of the tests that run under Wine, as a multiple of what they
# need on an ordinary machine: the i686 programs run about three times as
# slowly under qemu-i386, more on a loaded machine. The limits catch a test
# that hangs; every wait inside a test has a deadline of its own.
if(wine_i386 STREQUAL "qemu")
  set(default_factor 3)
else()
  set(default_factor 1)
endif()
set(CORVANE_TEST_TIMEOUT_FACTOR ${default_factor} CACHE STRING
    "Multiplies the time limits of the tests under Wine (3 where the i686 tests run under qemu-i386)")

# Marks tests that need Wine as disabled where Wine cannot run them.
function(corvane_wine_tests)
  if(CORVANE_WINE_TESTS_DISABLED)
    set_tests_properties(${ARGN} PROPERTIES DISABLED TRUE)
  endif()
endfunction()

if(CMAKE_CROSSCOMPILING)
  add_test(NAME wine_env_start
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-env.sh start ${CORVANE_WINE_STATE})
  set_tests_properties(wine_env_start PROPERTIES FIXTURES_SETUP wine_env LABELS wine)
  add_test(NAME wine_env_stop
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-env.sh stop ${CORVANE_WINE_STATE})
  set_tests_properties(wine_env_stop PROPERTIES FIXTURES_CLEANUP wine_env LABELS wine)
  corvane_wine_tests(wine_env_start wine_env_stop)
endif()

# corvane_add_test(NAME <name> COMMAND <target-or-program> [args...]
#                  [LABELS <label>...] [ENVIRONMENT <VAR=value>...] [TIMEOUT <s>])
# Registers a test; under a Windows build it is labelled `wine` and gets the
# Wine environment. Targets named in COMMAND run through the emulator.
function(corvane_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;WORKING_DIRECTORY" "COMMAND;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set(labels ${T_LABELS})
  set(env ${T_ENVIRONMENT})
  if(CMAKE_CROSSCOMPILING)
    list(APPEND labels wine)
    list(APPEND env CORVANE_WINE_STATE=${CORVANE_WINE_STATE})
    # The Windows tests share one display, and the window tests need its
    # keyboard focus: they run one at a time.
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine_env RESOURCE_LOCK wine_display)
    corvane_wine_tests(${T_NAME})
  endif()
  if(labels)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}")
  endif()
  if(env)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
  endif()
  if(T_TIMEOUT)
    if(CMAKE_CROSSCOMPILING)
      math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${CORVANE_TEST_TIMEOUT_FACTOR}")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()

# corvane_add_gtest(<name> SOURCES <files>... LIBRARIES <targets>... [LABELS ...])
# Builds a GoogleTest program and registers it as one test.
function(corvane_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gtest_main corvane::options)
  set(extra)
  if(T_TIMEOUT)
    list(APPEND extra TIMEOUT ${T_TIMEOUT})
  endif()
  # Under Wine the program is judged by what it prints as well as by its
  # exit status (wine-gtest.sh); a program whose every test was skipped is
  # not run.
  set(command ${name})
  if(CMAKE_CROSSCOMPILING)
    set(command ${CMAKE_SOURCE_DIR}/cmake/wine-gtest.sh $<TARGET_FILE:${name}>)
  endif()
  corvane_add_test(NAME ${name} COMMAND ${command} LABELS ${T_LABELS} ENVIRONMENT ${T_ENVIRONMENT} ${extra})
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()
