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
target_include_directories(brelk_fuzz_targets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(brelk_fuzz_targets PUBLIC brelk_drawables brelk_device brelk_platform)

if(BRELK_FUZZ)
  foreach(target font picture script)
    add_executable(brelk_fuzz_${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${target}_fuzzer.cpp)
    target_link_libraries(brelk_fuzz_${target} PRIVATE brelk_fuzz_targets)
    target_link_options(brelk_fuzz_${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
  # The picture target over the browser build's decoder: its two files are
  # part of the program, so the linker takes DecodeImage and WritePng from
  # them and never the desktop's image_codec.cpp from the platform library
  # (taking both would fail the link with duplicate definitions).
  set(BRELK_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Folder of stb_image.h and stb_image_write.h")
  if(NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image.h OR NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image_write.h)
    message(FATAL_ERROR "stb_image.h not found in ${BRELK_STB_INCLUDE_DIR} (Debian package libstb-dev)")
  endif()
  add_executable(brelk_fuzz_picture_stb
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/picture_fuzzer.cpp
    ${CMAKE_SOURCE_DIR}/platform/graphics/image_codec_stb.cpp
    ${CMAKE_SOURCE_DIR}/platform/graphics/stb_input_checks.cpp
    ${CMAKE_SOURCE_DIR}/platform/graphics/stb_implementation.cpp)
  target_include_directories(brelk_fuzz_picture_stb SYSTEM PRIVATE ${BRELK_STB_INCLUDE_DIR})
  # This release of stb_image shifts by 32 bits and overflows int products
  # while decoding a corrupt JPEG: arithmetic on garbage that only makes
  # garbage pixels (newer releases check). Those two checks are off for its
  # own file; every memory and bounds check stays on.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/graphics/stb_implementation.cpp PROPERTIES
    COMPILE_OPTIONS "-fno-sanitize=shift;-fno-sanitize=signed-integer-overflow")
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
