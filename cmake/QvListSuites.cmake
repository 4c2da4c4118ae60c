# Run after a GoogleTest program is built (see qv_add_test_suites): lists its
# tests and writes one CTest test per suite to OUTPUT, named
# "<program>.<suite>", that runs the program on that suite alone.
# Arguments: PROGRAM, NAME (the program's target), OUTPUT, WORKDIR, TIMEOUT.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# A suite is a line of its own, its name and a dot (typed and parameterised
# suites carry a comment after it), with its tests indented below it; the
# program may print other lines first. A suite may take TIMEOUT seconds for
# each of its tests, and its count of tests is its cost: CTest starts the
# largest suites first, so that none of them is left running alone at the
# end of a parallel run.
string(REGEX REPLACE "[ \t]*#[^\n]*" "" listing "${listing}")
string(REGEX MATCHALL "[^\n]+" lines "${listing}")

set(script "")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(tests_${suite} 0)
  elseif(NOT suite STREQUAL "" AND line MATCHES "^  [A-Za-z_]")
    math(EXPR tests_${suite} "${tests_${suite}} + 1")
  endif()
endforeach()
foreach(suite IN LISTS suites)
  if(suite MATCHES "(^|/)DISABLED_")
    continue()
  endif()
  set(test "${NAME}.${suite}")
  math(EXPR timeout "${TIMEOUT} * ${tests_${suite}}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${timeout}\n"
    "  COST ${tests_${suite}})\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
