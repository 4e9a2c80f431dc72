# The browser build's picture decoder (stb_image) on its own, under the
# sanitizers: the files this release of stb_image mishandles are refused or
# trimmed before it reads them.
include(${CMAKE_SOURCE_DIR}/cmake/stb_decoder.cmake)
add_executable(brelk_tests_stb_codec ${CMAKE_CURRENT_SOURCE_DIR}/stb_codec/stb_codec_test.cpp)
brelk_add_stb_decoder(brelk_tests_stb_codec)
target_link_libraries(brelk_tests_stb_codec PRIVATE brelk_platform GTest::gtest GTest::gtest_main)
target_compile_definitions(brelk_tests_stb_codec PRIVATE BRELK_GRAPHICS_DIR="${BRELK_GRAPHICS_DIR}"
                           BRELK_PICTURE_SEEDS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/picture")
gtest_discover_tests(brelk_tests_stb_codec DISCOVERY_TIMEOUT 60 PROPERTIES LABELS stb_codec)
