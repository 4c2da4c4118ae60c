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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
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
