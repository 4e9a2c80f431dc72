# The program end to end: the brelk executable run on the scripted headless
# window layer, with reference pictures in tests/program/reference.
brelk_test_suite(program SOURCES program/program_run.cpp program/program_test.cpp program/record_test.cpp
                 DEPENDS brelk_core)
add_dependencies(brelk_tests_program brelk)
target_compile_definitions(brelk_tests_program PRIVATE BRELK_PROGRAM="$<TARGET_FILE:brelk>"
                           BRELK_PROGRAM_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/program/reference")
