# The program end to end in a damaged install and a hostile environment: the
# brelk executable on the scripted headless window layer in a scratch
# installation whose picture set the tests damage.
# The program is started by the end-to-end suite's runner.
brelk_test_suite(hostile
  SOURCES hostile/damaged_install_test.cpp hostile/hostile_environment_test.cpp hostile/sandbox.cpp
          hostile/scenes.cpp program/program_run.cpp
  DEPENDS brelk_core)
add_dependencies(brelk_tests_hostile brelk)
target_compile_definitions(brelk_tests_hostile PRIVATE BRELK_PROGRAM="$<TARGET_FILE:brelk>")
