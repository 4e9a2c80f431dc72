# Reference pictures of the application tests.
if(TARGET brelk_tests_app)
  target_compile_definitions(brelk_tests_app PRIVATE BRELK_APP_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/app/reference")
endif()

# The program end to end: the brelk executable run on the scripted headless
# window layer, with reference pictures in tests/program/reference.
brelk_test_suite(program brelk_app)
if(TARGET brelk_tests_program)
  add_dependencies(brelk_tests_program brelk)
  target_compile_definitions(brelk_tests_program PRIVATE BRELK_PROGRAM="$<TARGET_FILE:brelk>"
                             BRELK_PROGRAM_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/program/reference")
endif()
