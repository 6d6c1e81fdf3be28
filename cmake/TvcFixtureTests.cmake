# Script mode, run after a test program is linked: one CTest test per GoogleTest fixture (every
# test of a fixture runs in one process), written to OUTPUT for CTest to include.
# A process per test would start the program, its libraries and the sanitizer's runtime some
# 2,000 times per run, which costs a sanitizer build more than the tests themselves.
#   -D EXECUTABLE=... -D EMULATOR=... (may be empty) -D OUTPUT=... -D LABELS=a;b
#   -D ENVIRONMENT=A=1;B=2 -D TIMEOUT=seconds
#   -D ISOLATED=fixtures whose tests each need a process of their own (they change what a process
#      holds once: the program's entry, its side libraries, a window manager started before GTK)
# A test that GoogleTest reports skipped fails (a skip is no pass); the program's exit status still
# counts as well.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EMULATOR} ${EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(fixtures)
foreach(line IN LISTS lines)
  # A fixture line starts in the first column and ends with '.', a comment may follow
  # ("Formats/DocumentRoundTripTest.  # TypeParam = ..."); its tests are indented below it.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(fixture "${CMAKE_MATCH_1}")
    list(APPEND fixtures "${fixture}")
    set(count_${fixture} 0)
  elseif(line MATCHES "^  ([^ ]+)" AND fixture)
    math(EXPR count_${fixture} "${count_${fixture}} + 1")
    list(APPEND tests_${fixture} "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT fixtures)
  message(FATAL_ERROR "${EXECUTABLE} lists no tests:\n${listing}")
endif()
set(text "")
foreach(fixture IN LISTS fixtures)
  if(fixture IN_LIST ISOLATED)
    set(names)
    foreach(test IN LISTS tests_${fixture})
      list(APPEND names "${fixture}.${test}")
    endforeach()
    set(cost 1)
  else()
    set(names "${fixture}")
    # CTest starts the costliest tests first; without timings of an earlier run, a fixture's number
    # of tests stands for its cost, so that the long fixtures do not end up last on a small machine.
    set(cost ${count_${fixture}})
  endif()
  foreach(name IN LISTS names)
    set(filter "${name}")
    if(name STREQUAL fixture)
      set(filter "${fixture}.*")
    endif()
    string(APPEND text "add_test([=[${name}]=] ${EMULATOR} [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
    string(APPEND text "set_tests_properties([=[${name}]=] PROPERTIES LABELS [==[${LABELS}]==] "
      "ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT ${TIMEOUT} COST ${cost} "
      "FAIL_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${text}")
