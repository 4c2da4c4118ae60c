# qv_use_leak_rules(<target>): in a sanitizer build, the program takes the
# leak rules of the outside libraries (cmake/leak_rules.cpp).
function(qv_use_leak_rules target)
  if(TARGET qv_leak_rules)
    target_link_libraries(${target} PRIVATE qv_leak_rules)
  endif()
endfunction()

# qv_add_tests(<name> [FOLDER <folder>] LIBS <targets...>): one GoogleTest
# executable from the *.cpp files of the calling folder's tests/ directory
# (or of the folder named, relative to the calling folder).
function(qv_add_tests name)
  if(NOT QV_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  qv_use_leak_rules(${name})
  qv_add_test_suites(${name})
endfunction()

# qv_add_test_suites(<target> [TIMEOUT <seconds>]): one CTest test per
# GoogleTest suite of the program, listed after each build and named
# "<target>.<suite>", given TIMEOUT seconds (300) for each of its tests. A sanitizer build spends more starting a program than
# running most tests, so the program starts once per suite, not per test;
# one test of a suite is run with the program's --gtest_filter.
set(QV_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QvListSuites.cmake)
function(qv_add_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DOUTPUT=${listed}
      -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} -DTIMEOUT=${ARG_TIMEOUT} -P ${QV_LIST_SUITES_SCRIPT}
    BYPRODUCTS ${listed}
    VERBATIM)
  # The listing is written when the program is linked: a changed script
  # links it again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QV_LIST_SUITES_SCRIPT})
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include}
    "if(EXISTS \"${listed}\")\n  include(\"${listed}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# qv_add_plugin(<name> <sources...>): a plug-in module "<name>.qmx", loaded
# by the host with dlopen.
function(qv_add_plugin name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".qmx")
endfunction()

# qv_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> CORPUS <folder>
#   [SECONDS <n>]): a libFuzzer program, built only with QV_FUZZ.
# scripts/fuzz.sh runs every program listed in fuzzers.txt of the build
# folder on a copy of its seed corpus, so the committed seeds never change,
# for SECONDS (when given) or its default time.
function(qv_add_fuzzer name)
  if(NOT QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS "${name} ${corpus} ${ARG_SECONDS}")
  get_property(listed GLOBAL PROPERTY QV_FUZZERS)
  list(JOIN listed "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${lines}\n")
endfunction()

# qv_precompile_headers(): every target with at least four C++ files parses
# the headers that most files include once, not once per file:
# cmake/pch/qv_precompiled.h, and GoogleTest for the tests. Called once all
# deliverables have been added.
set(QV_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # A cached header must not remember when the headers it holds were written.
  list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
endif()
function(qv_precompile_headers)
  qv_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 4)
      continue()
    endif()
    set(headers <qv_precompiled.h>)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs AND "GTest::gtest" IN_LIST libs)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    target_include_directories(${target} PRIVATE ${QV_PCH_DIR})
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()

# The targets of the folder and of every folder below it.
function(qv_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qv_targets_below(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
