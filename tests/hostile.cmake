# The program end to end in a damaged install and a hostile environment: the
# brelk executable on the scripted headless window layer in a scratch
# installation whose picture set the tests damage.
brelk_test_suite(hostile brelk_app)
if(TARGET brelk_tests_hostile)
  add_dependencies(brelk_tests_hostile brelk)
  # The program is started by the end-to-end suite's runner.
  target_sources(brelk_tests_hostile PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/program/program_run.cpp)
  target_compile_definitions(brelk_tests_hostile PRIVATE BRELK_PROGRAM="$<TARGET_FILE:brelk>")
endif()
