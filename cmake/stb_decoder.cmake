# Builds the browser build's picture decoder (stb_image, Debian's libstb-dev)
# into a native test program: its files are part of the program, so the
# linker takes DecodeImage and WritePng from them and never the desktop's
# image_codec.cpp from the platform library (taking both would fail the link
# with duplicate definitions).
set(BRELK_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Folder of stb_image.h and stb_image_write.h")

function(brelk_add_stb_decoder target)
  if(NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image.h OR NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image_write.h)
    message(FATAL_ERROR "stb_image.h not found in ${BRELK_STB_INCLUDE_DIR} (Debian package libstb-dev)")
  endif()
  set(implementation ${CMAKE_SOURCE_DIR}/platform/codec/stb/stb_implementation.cpp)
  target_sources(${target} PRIVATE
    ${CMAKE_SOURCE_DIR}/platform/codec/stb/image_codec_stb.cpp
    ${CMAKE_SOURCE_DIR}/platform/codec/stb/png_write_stb.cpp
    ${CMAKE_SOURCE_DIR}/platform/codec/stb/stb_input_checks.cpp
    ${implementation})
  target_include_directories(${target} SYSTEM PRIVATE ${BRELK_STB_INCLUDE_DIR})
  # This release of stb_image shifts by 32 bits and overflows int products
  # while decoding a corrupt JPEG: arithmetic on garbage that only makes
  # garbage pixels (newer releases check). Those two checks are off for its
  # own file; every memory and bounds check stays on.
  set_source_files_properties(${implementation} PROPERTIES
    COMPILE_OPTIONS "-fno-sanitize=shift;-fno-sanitize=signed-integer-overflow")
endfunction()
