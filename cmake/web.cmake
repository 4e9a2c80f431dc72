# The browser build (Emscripten): settings for every target, and the web page
# of a program (brelk_web_page). Included by the top-level CMakeLists when
# building with emcmake.

# stb_image's folder from Debian's libstb-dev, searched on its own: the rest of
# /usr/include belongs to the desktop and must not mix with Emscripten's.
set(BRELK_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Folder of stb_image.h and stb_image_write.h")
if(NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image.h OR NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image_write.h)
  message(FATAL_ERROR "stb_image.h not found in ${BRELK_STB_INCLUDE_DIR} (Debian package libstb-dev)")
endif()

# The SSE2 spans of the rasteriser compile to WebAssembly SIMD.
add_compile_options(-msimd128 -msse2)
# As on Windows, no object lives in the lowest 64 KiB of memory: Win32 tells a
# resource number from a name by that (IS_INTRESOURCE), and WebAssembly would
# otherwise put the program's constant strings there.
add_link_options(-sGLOBAL_BASE=65536)

# Where the pages and everything they load end up; scripts/web serves it.
set(BRELK_WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The page template, its script and style sheet.
set(BRELK_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/platform/web)

# Makes the program target into TARGET.js and TARGET.wasm with the picture set
# preloaded as ./Graphics in the page's file system, and writes its page PAGE
# (an HTML file name) into the site folder.
function(brelk_web_page target page)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRELK_WEB_SITE_DIR})
  target_link_options(${target} PRIVATE
    # The program's loop runs as it is and gives the page its turns where it
    # waits or presents (platform/web/web_backend.cpp).
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    # The page starts the program and learns of its end (ccall), and reads
    # Log.txt from the page's file system (FS).
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    -sENVIRONMENT=web
    --preload-file ${BRELK_GRAPHICS_DIR}@/Graphics)
  file(GLOB graphics_files CONFIGURE_DEPENDS ${BRELK_GRAPHICS_DIR}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${graphics_files})
  set(BRELK_WEB_PROGRAM ${target})
  configure_file(${BRELK_WEB_PAGE_DIR}/page.html.in ${BRELK_WEB_SITE_DIR}/${page} @ONLY)
  configure_file(${BRELK_WEB_PAGE_DIR}/page.js ${BRELK_WEB_SITE_DIR}/page.js COPYONLY)
  configure_file(${BRELK_WEB_PAGE_DIR}/page.css ${BRELK_WEB_SITE_DIR}/page.css COPYONLY)
endfunction()

# The pages of the programs that exist; called at the end of the top-level
# CMakeLists, when every target is known.
function(brelk_web_pages)
  if(TARGET brelk)
    brelk_web_page(brelk index.html)
  endif()
  # Until the program exists the demo of the graphics layer is the main page.
  if(TARGET brelk_demo AND TARGET brelk)
    brelk_web_page(brelk_demo demo.html)
  elseif(TARGET brelk_demo)
    brelk_web_page(brelk_demo index.html)
  endif()
endfunction()
