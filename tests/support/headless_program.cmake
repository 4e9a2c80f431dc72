# The headless program's harness (headless_program.h), shared by the tests and
# the benchmarks; included by both, made once.
if(NOT TARGET brelk_headless_program)
  add_library(brelk_headless_program STATIC ${CMAKE_SOURCE_DIR}/tests/support/headless_program.cpp)
  target_include_directories(brelk_headless_program PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(brelk_headless_program PUBLIC brelk_app)
endif()
