# The program's rendered passes counted for heap allocations: its own test
# program, because it replaces the global operator new.
# The headless program and its passes are the program benchmark's.
add_executable(brelk_tests_pass_allocation ${CMAKE_CURRENT_SOURCE_DIR}/pass_allocation/pass_allocation_test.cpp)
target_link_libraries(brelk_tests_pass_allocation PRIVATE brelk_headless_program GTest::gtest GTest::gtest_main)
target_compile_definitions(brelk_tests_pass_allocation PRIVATE BRELK_GRAPHICS_DIR="${BRELK_GRAPHICS_DIR}")
gtest_discover_tests(brelk_tests_pass_allocation DISCOVERY_TIMEOUT 60 PROPERTIES LABELS pass_allocation)
