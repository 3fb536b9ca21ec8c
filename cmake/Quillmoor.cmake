# Helpers shared by every folder's CMakeLists.txt.

set(QUILLMOOR_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Screen file for Qt's offscreen platform: 1024x768 at 96 dpi. Written once here,
# because writing it from each test process races under ctest -j.
set(QUILLMOOR_SCREEN_FILE ${CMAKE_BINARY_DIR}/offscreen-1024x768.json)
file(WRITE ${QUILLMOOR_SCREEN_FILE}
  "{\"screens\":[{\"name\":\"S0\",\"width\":1024,\"height\":768,\"logicalDpi\":96}]}\n")

# quillmoor_test(NAME SOURCES...): a headless GoogleTest program against the core library.
function(quillmoor_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillmoor_core GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${QUILLMOOR_WARNINGS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QUILLMOOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};QUILLMOOR_FOLDER=${QUILLMOOR_FOLDER}")
endfunction()

# quillmoor_ui_test(NAME SOURCES...): a GoogleTest program against the ui library,
# run on the offscreen platform with a 1024x768 screen. The test supplies its own
# main() through ui_test_main (a QApplication around RUN_ALL_TESTS).
function(quillmoor_ui_test name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE quillmoor_ui quillmoor_ui_test_main
    Qt6::Test GTest::gtest)
  target_compile_options(${name} PRIVATE ${QUILLMOOR_WARNINGS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen:configfile=${QUILLMOOR_SCREEN_FILE};QUILLMOOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};QUILLMOOR_FOLDER=${QUILLMOOR_FOLDER}")
endfunction()

# quillmoor_bench(NAME SOURCES...): a Google Benchmark program (not run by the tests).
function(quillmoor_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillmoor_core benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(${name} PRIVATE ${QUILLMOOR_WARNINGS})
endfunction()
