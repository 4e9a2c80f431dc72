# The tests that run threads, under ThreadSanitizer. scripts/tsan builds the
# tree with -fsanitize=thread and BRELK_TSAN=ON in build/tsan and runs the
# cases below (label tsan_case); the ordinary suite runs that script (label
# tsan). Each case: a name, a test program, a GoogleTest filter.
option(BRELK_TSAN "Register the ThreadSanitizer cases (the tree is built with -fsanitize=thread)" OFF)

set(BRELK_TSAN_CASES
  "log_two_threads|brelk_tests_core|Log.LinesOfTwoThreadsNeverInterleave"
  "device_lock|brelk_tests_platform|*Multithreaded*"
  "present_two_threads|brelk_tests_platform|HeadlessWindowTest.ThreadsPresenting*"
  "win32_threads|brelk_tests_platform|Win32Threads.*"
  "picture_prefetch|brelk_tests_platform|PicturePrefetchTest.*"
  "loading_thread|brelk_tests_app|LoadingTest.Thread*:LoadingTest.LoadWorld*:PictureSets/LoadingOrder.*"
  "program_start_up|brelk_tests_program|Program.StartUpLogsEveryStage*:Program.SpringRunClicked*")

if(BRELK_TSAN)
  add_custom_target(brelk_tsan_programs)
  foreach(case ${BRELK_TSAN_CASES})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 program)
    list(GET fields 2 filter)
    if(NOT TARGET ${program})
      message(FATAL_ERROR "ThreadSanitizer case ${name}: no test program ${program}")
    endif()
    add_dependencies(brelk_tsan_programs ${program})
    if(program STREQUAL "brelk_tests_program")
      add_dependencies(brelk_tsan_programs brelk)
    endif()
    add_test(NAME tsan_${name} COMMAND ${program} --gtest_filter=${filter})
    set_tests_properties(tsan_${name} PROPERTIES LABELS tsan_case TIMEOUT 600
                         FAIL_REGULAR_EXPRESSION "ThreadSanitizer|0 tests, listed below|Running 0 tests")
  endforeach()
else()
  add_test(NAME tsan COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/tsan)
  set_tests_properties(tsan PROPERTIES LABELS tsan TIMEOUT 1800)
endif()
