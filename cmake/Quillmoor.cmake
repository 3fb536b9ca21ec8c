# Helpers shared by every folder's CMakeLists.txt.

set(QUILLMOOR_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(QUILLMOOR_WERROR)
  list(APPEND QUILLMOOR_WARNINGS -Werror)
endif()

# Screen file for Qt's offscreen platform: 1024x768 at 96 dpi. Written once here,
# because writing it from each test process races under ctest -j.
set(QUILLMOOR_SCREEN_FILE ${CMAKE_BINARY_DIR}/offscreen-1024x768.json)
file(WRITE ${QUILLMOOR_SCREEN_FILE}
  "{\"screens\":[{\"name\":\"S0\",\"width\":1024,\"height\":768,\"logicalDpi\":96}]}\n")

# Every test program gets QUILLMOOR_SOURCE_DIR (the repository) and
# QUILLMOOR_FOLDER (the program folder) in its environment from test_env.cpp.
function(quillmoor_test_env name)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/test_env.cpp)
  target_compile_definitions(${name} PRIVATE
    QUILLMOOR_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUILLMOOR_TEST_FOLDER="${QUILLMOOR_FOLDER}")
endfunction()

# Without QUILLMOOR_TESTS the test programs stay defined (the folders' own
# lines about them keep working) but are neither built by default nor
# registered.
function(quillmoor_test_program name)
  if(QUILLMOOR_TESTS)
    add_executable(${name} ${ARGN})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${ARGN})
  endif()
  quillmoor_test_env(${name})
  target_compile_options(${name} PRIVATE ${QUILLMOOR_WARNINGS})
endfunction()

# Registers a test program with CTest: each test case on its own, or with
# ONE_PROCESS the whole program as one CTest test, for programs whose suites
# build an expensive fixture once (SetUpTestSuite) that every case shares.
function(quillmoor_register_tests name one_process)
  if(NOT QUILLMOOR_TESTS)
    return()
  endif()
  if(one_process)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# quillmoor_test(NAME [ONE_PROCESS] SOURCES...): a headless GoogleTest program
# against the core library.
function(quillmoor_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ONE_PROCESS" "" "")
  quillmoor_test_program(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE quillmoor_core GTest::gtest GTest::gtest_main)
  quillmoor_register_tests(${name} "${arg_ONE_PROCESS}")
endfunction()

# quillmoor_ui_test(NAME [ONE_PROCESS] [NOT_REGISTERED] SOURCES...): a
# GoogleTest program against the ui library, run on the offscreen platform
# with a 1024x768 screen. main() comes from ui_test_main.cpp (a QApplication
# around RUN_ALL_TESTS), which also picks the platform. NOT_REGISTERED builds a
# program that a script under scripts/ runs (pictures, kill checks) but CTest
# does not.
function(quillmoor_ui_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ONE_PROCESS;NOT_REGISTERED" "" "")
  quillmoor_test_program(${name} ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE quillmoor_ui quillmoor_ui_test_main
    Qt6::Test GTest::gtest)
  if(NOT arg_NOT_REGISTERED)
    quillmoor_register_tests(${name} "${arg_ONE_PROCESS}")
  endif()
endfunction()

# quillmoor_bench(NAME SOURCES...): a Google Benchmark program (not run by the tests).
function(quillmoor_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillmoor_core benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(${name} PRIVATE ${QUILLMOOR_WARNINGS})
endfunction()
