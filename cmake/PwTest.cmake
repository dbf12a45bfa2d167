# pw_add_test(NAME SOURCES... LIBS...): one GoogleTest executable per subsystem, every case
# registered with CTest, all with the same main (tests/support/test_main.cpp).
include(GoogleTest)
add_library(pw_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(pw_test_main PUBLIC GTest::gtest)
function(pw_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pw_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE PW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             PW_PROGRAM_DIR="${PW_PROGRAM_DIR}" PW_GTEST)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
