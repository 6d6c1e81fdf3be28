# tvc_precompile(TARGET [TEST])
# The standard headers nearly every source includes, parsed once instead of once per source (and
# GoogleTest's for test programs): most of a sanitizer build's compile time is parsing.
# With Clang every static library and test program reuses one of two shared headers, made here
# in the top folder's scope so that they carry only the flags and definitions every target has
# (Clang accepts a target's own definitions on top of a header's, and refuses one that differs).
# GCC rejects a header built with other definitions, so there each target gets its own.
set(TVC_PRECOMPILED_STD_HEADERS <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstring>
  <filesystem> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view>
  <thread> <unordered_map> <utility> <vector>)
set(TVC_PRECOMPILED_TEST_HEADERS ${TVC_PRECOMPILED_STD_HEADERS} <gmock/gmock.h> <gtest/gtest.h>)
option(TVC_PRECOMPILED_HEADERS "Precompile the common standard headers" ON)

function(tvc_precompile_headers target)
  foreach(h IN LISTS ARGN)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
endfunction()

set(TVC_SHARED_PRECOMPILED_HEADERS OFF)
if(TVC_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TVC_SHARED_PRECOMPILED_HEADERS ON)
  set(pch_source ${CMAKE_BINARY_DIR}/tvc_pch_empty.cpp)
  file(WRITE ${pch_source} "// The shared precompiled headers' own translation unit.\n")
  add_library(tvc_pch_std OBJECT ${pch_source})
  tvc_precompile_headers(tvc_pch_std ${TVC_PRECOMPILED_STD_HEADERS})
  if(TVC_BUILD_TESTS)
    add_library(tvc_pch_test OBJECT ${pch_source})
    target_link_libraries(tvc_pch_test PRIVATE GTest::gmock GTest::gtest)
    tvc_precompile_headers(tvc_pch_test ${TVC_PRECOMPILED_TEST_HEADERS})
  endif()
endif()

function(tvc_precompile target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT TVC_PRECOMPILED_HEADERS)
    return()
  endif()
  if(TVC_SHARED_PRECOMPILED_HEADERS)
    if(ARG_TEST)
      target_precompile_headers(${target} REUSE_FROM tvc_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM tvc_pch_std)
    endif()
  elseif(ARG_TEST)
    tvc_precompile_headers(${target} ${TVC_PRECOMPILED_TEST_HEADERS})
  else()
    tvc_precompile_headers(${target} ${TVC_PRECOMPILED_STD_HEADERS})
  endif()
endfunction()

# tvc_library(NAME DIR [RECURSE] [DEPS ...])
# One static library per source folder; its sources are every .cpp in the folder
# (and below it with RECURSE). A folder without sources yet gives an interface
# library, so that the link graph is already in place.
function(tvc_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    tvc_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tvc_test_suite(NAME DIR [CONCURRENCY] [LIBS ...] [PROGRAMS ...] [ISOLATED fixtures...])
# One GoogleTest executable from every .cpp below tests/DIR, linked with the
# test support library. CONCURRENCY suites also run in the ThreadSanitizer build.
# PROGRAMS are the executables the suite starts (shipped tools, test helpers):
# they are built whenever the suite is. Each fixture is one CTest test, its tests in one
# process, except the ISOLATED fixtures, whose tests each get a process of their own.
function(tvc_test_suite name dir)
  cmake_parse_arguments(ARG "CONCURRENCY" "" "LIBS;PROGRAMS;ISOLATED" ${ARGN})
  if(TVC_CONCURRENCY_ONLY AND NOT ARG_CONCURRENCY)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  tvc_precompile(${name} TEST)
  add_dependencies(tvc_all_tests ${name})
  if(ARG_PROGRAMS)
    add_dependencies(${name} ${ARG_PROGRAMS})
  endif()
  target_link_libraries(${name} PRIVATE tvc_test_support ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set(labels ${dir})
  if(ARG_CONCURRENCY)
    list(APPEND labels concurrency)
  endif()
  # On-screen suites (folders ending in gtk/): each test on an X display and session bus of its own,
  # so they run in parallel with everything else. Their listing runs there too.
  if(dir MATCHES "(^|/)gtk$")
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/run-on-own-display.sh)
  endif()
  # Every test gets a private, empty home: nothing may touch the real one.
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  file(MAKE_DIRECTORY ${home})
  # One CTest test per fixture, listed once the program is linked (through its emulator).
  set(fixture_tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_fixtures.cmake)
  get_target_property(emulator ${name} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${name}> -D EMULATOR=${emulator}
      -D OUTPUT=${fixture_tests} "-D LABELS=${labels}"
      "-D ENVIRONMENT=HOME=${home};XDG_DATA_HOME=${home}/.local/share;XDG_CONFIG_HOME=${home}/.config;TVC_TEST_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
      "-D ISOLATED=${ARG_ISOLATED}" -D TIMEOUT=1500 -P ${CMAKE_SOURCE_DIR}/cmake/TvcFixtureTests.cmake
    BYPRODUCTS ${fixture_tests} VERBATIM)
  # A program not built yet shows as a test that cannot run.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file} "if(EXISTS [==[${fixture_tests}]==])\n  include([==[${fixture_tests}]==])\n"
    "else()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
