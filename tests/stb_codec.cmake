# The browser build's picture decoder (stb_image) on its own, under the
# sanitizers: the files this release of stb_image mishandles are refused or
# trimmed before it reads them. Its two files take the place of the
# desktop's image_codec.cpp from the platform library (the linker then never
# takes that one).
set(BRELK_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Folder of stb_image.h and stb_image_write.h")
if(NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image.h OR NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image_write.h)
  message(FATAL_ERROR "stb_image.h not found in ${BRELK_STB_INCLUDE_DIR} (Debian package libstb-dev)")
endif()
add_executable(brelk_tests_stb_codec
  ${CMAKE_CURRENT_SOURCE_DIR}/stb_codec/stb_codec_test.cpp
  ${CMAKE_SOURCE_DIR}/platform/graphics/image_codec_stb.cpp
  ${CMAKE_SOURCE_DIR}/platform/graphics/stb_input_checks.cpp
  ${CMAKE_SOURCE_DIR}/platform/graphics/stb_implementation.cpp)
target_include_directories(brelk_tests_stb_codec SYSTEM PRIVATE ${BRELK_STB_INCLUDE_DIR})
# This release of stb_image shifts by 32 bits and overflows int products
# while decoding a corrupt JPEG: arithmetic on garbage that only makes
# garbage pixels (newer releases check). Those two checks are off for its
# own file; every memory and bounds check stays on.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/graphics/stb_implementation.cpp PROPERTIES
  COMPILE_OPTIONS "-fno-sanitize=shift;-fno-sanitize=signed-integer-overflow")
target_link_libraries(brelk_tests_stb_codec PRIVATE brelk_platform GTest::gtest GTest::gtest_main)
gtest_discover_tests(brelk_tests_stb_codec DISCOVERY_TIMEOUT 60 PROPERTIES LABELS stb_codec)
target_compile_definitions(brelk_tests_stb_codec PRIVATE BRELK_GRAPHICS_DIR="${BRELK_GRAPHICS_DIR}"
                           BRELK_PICTURE_SEEDS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/picture")
