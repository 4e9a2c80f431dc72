# Fuzzing of what the program reads: .FNT fonts, PNG and JPEG pictures (with
# the desktop's decoders and with the browser build's stb_image) and the
# headless command script.
#
# The target bodies (tests/fuzz/*_target.cpp) build in every configuration.
# The ordinary suite replays the kept inputs through them (label replay). The
# libFuzzer programs need clang and are built by scripts/fuzz in build/fuzz
# (BRELK_FUZZ=ON); the ordinary suite runs them through that script for a
# bounded time (label fuzz).
option(BRELK_FUZZ "Build the libFuzzer programs (clang only)" OFF)
set(BRELK_FUZZ_TARGETS font picture picture_stb script)
set(BRELK_FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz target runs in the test suite")

add_library(brelk_fuzz_targets STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_support.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/font_target.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/picture_target.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/script_target.cpp)
target_include_directories(brelk_fuzz_targets PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(brelk_fuzz_targets PUBLIC brelk_drawables brelk_device brelk_platform)

if(BRELK_FUZZ)
  foreach(target font picture script)
    add_executable(brelk_fuzz_${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${target}_fuzzer.cpp)
    target_link_libraries(brelk_fuzz_${target} PRIVATE brelk_fuzz_targets)
    target_link_options(brelk_fuzz_${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
  # The picture target over the browser build's decoder.
  include(${CMAKE_SOURCE_DIR}/cmake/stb_decoder.cmake)
  add_executable(brelk_fuzz_picture_stb ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/picture_fuzzer.cpp)
  brelk_add_stb_decoder(brelk_fuzz_picture_stb)
  target_link_libraries(brelk_fuzz_picture_stb PRIVATE brelk_fuzz_targets)
  target_link_options(brelk_fuzz_picture_stb PRIVATE -fsanitize=fuzzer)
  return()
endif()

add_executable(brelk_tests_fuzz_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay_test.cpp)
target_link_libraries(brelk_tests_fuzz_replay PRIVATE brelk_fuzz_targets GTest::gtest GTest::gtest_main)
target_compile_definitions(brelk_tests_fuzz_replay PRIVATE
  BRELK_GRAPHICS_DIR="${BRELK_GRAPHICS_DIR}" BRELK_FUZZ_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fuzz")
gtest_discover_tests(brelk_tests_fuzz_replay DISCOVERY_TIMEOUT 60 PROPERTIES LABELS replay)

# One build of the libFuzzer programs, then each target for a bounded time.
add_test(NAME fuzz_build COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz --build-only)
set_tests_properties(fuzz_build PROPERTIES LABELS fuzz FIXTURES_SETUP fuzzers TIMEOUT 1800)
foreach(target ${BRELK_FUZZ_TARGETS})
  add_test(NAME fuzz_${target}
           COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz --no-build ${BRELK_FUZZ_SECONDS} ${target})
  set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz FIXTURES_REQUIRED fuzzers TIMEOUT 600)
endforeach()
