# pw_add_test(NAME SOURCES... LIBS...): one GoogleTest executable per subsystem, every case
# registered with CTest. Tests run in their own temporary folder (PW_TEST_TMP) so none of them
# touches the real home folder.
include(GoogleTest)
function(pw_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE PW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             PW_PROGRAM_DIR="${PW_PROGRAM_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "PARCELWRIGHT_DISPLAY=headless;PARCELWRIGHT_ANSWER=;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endfunction()
