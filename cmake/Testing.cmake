# GoogleTest: the system package for the native build; for the Windows cross builds the
# sources that Debian's googletest package installs are built with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  set(TARVO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross builds")
  if(NOT EXISTS "${TARVO_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest sources not found in ${TARVO_GTEST_SOURCE_DIR} (apt-get install googletest)")
  endif()
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${TARVO_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # GoogleTest itself and the test files need no full optimisation; the code under test
  # keeps the build's own flags.
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -O1)
  endforeach()
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Number of ctest entries each cross-built test binary is split into (GoogleTest's own
# sharding; each entry is one wine process). All cross-built tests share the one registry
# of the wine prefix, and tests clean and check the values they name, so the entries hold
# a common resource lock and run one at a time; scripts/test.sh runs the Windows suites
# with -j1 for the same reason. More shards only help where tests are slow.
set(TARVO_WINE_TEST_SHARDS 1 CACHE STRING "ctest entries per cross-built test binary")

# Environment of every unit test: message boxes are recorded and answered by default, the
# Linux registry file lives in the build folder, never in the user's home, timers fire only
# when a test pumps them (no timer thread), and the first sanitizer report ends the test
# with a stack.
set(TARVO_TEST_ENVIRONMENT
  "TARVO_MESSAGEBOX_MODE=record"
  "TARVO_TIMER_THREAD=0"
  "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-home/config")

# tarvo_add_test_binary(<name> <folder under tests/>): one GoogleTest binary per subsystem.
function(tarvo_add_test_binary name folder)
  tarvo_collect_sources(srcs "tests/${folder}")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} "${CMAKE_SOURCE_DIR}/tests/support/registry_test_key.cpp")
  target_link_libraries(${name} PRIVATE tarvo_core GTest::gmock GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  # The GoogleTest headers dominate the compile time of a test file: parse them once.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  if(CMAKE_BUILD_TYPE MATCHES "Release|RelWithDebInfo")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # One ctest entry per shard (named like the binary when there is one); the emulator
    # (wine) is prepended by ctest.
    math(EXPR last "${TARVO_WINE_TEST_SHARDS} - 1")
    foreach(i RANGE ${last})
      if(TARVO_WINE_TEST_SHARDS GREATER 1)
        set(test_name ${name}.shard${i})
      else()
        set(test_name ${name})
      endif()
      add_test(NAME ${test_name} COMMAND ${name} --gtest_brief=1)
      set_tests_properties(${test_name} PROPERTIES
        ENVIRONMENT "${TARVO_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${TARVO_WINE_TEST_SHARDS};GTEST_SHARD_INDEX=${i}"
        RESOURCE_LOCK wine-registry
        TIMEOUT 300)
    endforeach()
  else()
    # Discovery at test time: one ctest entry per test case. The environment comes through
    # env(1) as the tests' launcher: gtest_discover_tests of CMake 3.25 splits a list-valued
    # ENVIRONMENT property into separate properties.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${TARVO_TEST_ENVIRONMENT}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 300)
  endif()
endfunction()
