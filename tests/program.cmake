# Reference pictures of the application tests.
if(TARGET brelk_tests_app)
  target_compile_definitions(brelk_tests_app PRIVATE BRELK_APP_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/app/reference")
endif()
