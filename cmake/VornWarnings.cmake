# Compiler warnings and sanitizers, applied to our own targets only.
add_library(vorn_warnings INTERFACE)
# -Wshadow: a local that hides a member or an outer name is read where the other was meant.
# -Wconversion: a silent narrowing (a size to an int, an int to a float past 2^24) changes a value.
# -Wpedantic: only standard C++, so that the other compilers (the browser build's) accept it too.
# clang's -Wconversion also turns on -Wsign-conversion, which g++'s leaves off in C++: off here too,
# so that both compilers hold the code to the same rules.
target_compile_options(vorn_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wpedantic
                       -Wno-unused-parameter -Wno-missing-field-initializers
                       $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
if(VORN_WERROR)
  target_compile_options(vorn_warnings INTERFACE -Werror)
endif()

if(VORN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz builds instrument all of our code for coverage, not just the fuzz targets' own files, so
# that the fuzzer sees what it reaches inside the libraries.
if(VORN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# vorn_add_test(NAME [GL] SOURCES ... LIBS ... [LABELS ...]): one GoogleTest executable, each
# test run by CTest in its own process. The test main (tests/support/TestMain.cpp) sets the
# headless SDL and Mesa defaults. GL marks programs that open a GL context: Mesa leaks a little at
# exit, so LeakSanitizer is off for those (tests/support/NoLeakCheck.cpp).
function(vorn_add_test name)
  cmake_parse_arguments(ARG "GL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  set(sources ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  if(ARG_GL)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/NoLeakCheck.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest vorn_warnings)
  target_compile_definitions(${name} PRIVATE VORN_ASSETS_DIR="${VORN_ASSETS_DIR}"
                             VORN_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
