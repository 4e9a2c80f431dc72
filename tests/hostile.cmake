# The program end to end in a damaged install and a hostile environment: the
# brelk executable on the scripted headless window layer in a scratch
# installation whose picture set the tests damage.
brelk_test_suite(hostile brelk_app)
if(TARGET brelk_tests_hostile)
  add_dependencies(brelk_tests_hostile brelk)
  target_compile_definitions(brelk_tests_hostile PRIVATE BRELK_PROGRAM="$<TARGET_FILE:brelk>")
endif()
