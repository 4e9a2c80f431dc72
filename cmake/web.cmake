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
# Conversions from floating point to integers as single instructions (the
# saturating ones) rather than each guarded by range checks: the rasteriser
# converts coordinates and colours for every primitive and many rows.
add_compile_options(-mnontrapping-fptoint)
add_link_options(-mnontrapping-fptoint)
# As on Windows, no object lives in the lowest 64 KiB of memory: Win32 tells a
# resource number from a name by that (IS_INTRESOURCE), and WebAssembly would
# otherwise put the program's constant strings there.
add_link_options(-sGLOBAL_BASE=65536)

# Where the pages and everything they load end up; scripts/web serves it.
set(BRELK_WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The page template, its script and style sheet, the service worker and the
# icons.
set(BRELK_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/platform/web)
set(BRELK_WEB_SITE_INPUTS ${BRELK_WEB_PAGE_DIR}/page.html.in ${BRELK_WEB_PAGE_DIR}/page.css
    ${BRELK_WEB_PAGE_DIR}/page.js ${BRELK_WEB_PAGE_DIR}/sw.js ${BRELK_WEB_PAGE_DIR}/icon-192.png
    ${BRELK_WEB_PAGE_DIR}/icon-512.png)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The plot panel and its charting library.
include(${CMAKE_CURRENT_LIST_DIR}/web_plots.cmake)

# Functions Asyncify leaves as they are. By default it instruments every
# function that makes an indirect call, and all its callers, so that it can
# unwind them at a wait; the rasteriser calls its spans through pointers and
# operator new its handler, which put the drawing of every primitive on that
# list. None of these ever reaches a wait (only Present, Sleep and
# GetMessageA do, in platform/web/web_backend.cpp), and instrumented they
# cost the page about a twentieth of its drawing time. Names as the wasm
# name section gives them, '*' matching anything.
set(BRELK_WEB_NO_ASYNCIFY
    "platform::graphics::(anonymous namespace)::DrawConvex(*)"
    "void platform::graphics::(anonymous namespace)::ShadeSpan<*>(*)"
    "platform::graphics::span::FilterTexelRow(*)"
    "platform::graphics::DrawClippedTriangle(*)"
    "platform::graphics::DrawClippedStripQuad(*)"
    "platform::graphics::Device::DrawPrimitive(*)"
    "operator new(unsigned long)")
# One name a line: the names hold spaces and commas.
set(BRELK_WEB_NO_ASYNCIFY_FILE ${CMAKE_BINARY_DIR}/no_asyncify.txt)
list(JOIN BRELK_WEB_NO_ASYNCIFY "\n" no_asyncify_lines)
file(CONFIGURE OUTPUT ${BRELK_WEB_NO_ASYNCIFY_FILE} CONTENT "${no_asyncify_lines}\n")

# Makes the program target into TARGET.js and TARGET.wasm with the picture set
# preloaded as ./Graphics in the page's file system, and writes its page PAGE
# (an HTML file name) into the site folder with the rest of the site.
function(brelk_web_page target page)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRELK_WEB_SITE_DIR})
  target_link_options(${target} PRIVATE
    # The program's loop runs as it is and gives the page its turns where it
    # waits or presents (platform/web/web_backend.cpp).
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=65536
    -sASYNCIFY_REMOVE=@${BRELK_WEB_NO_ASYNCIFY_FILE}
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    # The page starts the program and learns of its end (ccall), reads
    # Log.txt from the page's file system (FS) and the program's texts
    # (UTF8ToString).
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
    -sENVIRONMENT=web
    --preload-file ${BRELK_GRAPHICS_DIR}@/Graphics)
  file(GLOB graphics_files CONFIGURE_DEPENDS ${BRELK_GRAPHICS_DIR}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${graphics_files} ${BRELK_WEB_NO_ASYNCIFY_FILE})
  # The plot panel's files and its charting library, which the site's page
  # loads after its own.
  brelk_web_plot_files()
  # The site around the program (platform/web/make_site.py): the page, its
  # manifest and icons, its plot panel and its service worker, named by the
  # build's content; written again whenever the program or a page file changes.
  set(maker ${BRELK_WEB_PAGE_DIR}/make_site.py)
  set(site_outputs ${BRELK_WEB_SITE_DIR}/${page} ${BRELK_WEB_SITE_DIR}/sw.js
                   ${BRELK_WEB_SITE_DIR}/manifest.webmanifest)
  set(extras)
  foreach(style ${BRELK_WEB_PLOT_STYLES})
    list(APPEND extras --style ${style})
  endforeach()
  foreach(script ${BRELK_WEB_PLOT_SCRIPTS})
    list(APPEND extras --script ${script})
  endforeach()
  add_custom_command(
    OUTPUT ${site_outputs}
    COMMAND ${Python3_EXECUTABLE} ${maker} --page-dir ${BRELK_WEB_PAGE_DIR} --site ${BRELK_WEB_SITE_DIR}
            --program ${target} ${extras}
    DEPENDS ${maker} ${BRELK_WEB_SITE_INPUTS} ${BRELK_WEB_PLOT_FILES} ${target}
    COMMENT "Writing the site's page, manifest and service worker"
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${site_outputs})
  add_dependencies(${target}_site brelk_web_plots)
endfunction()

# One HTML file (OUTPUT) that holds the page, the program TARGET and its
# picture set, for opening from a folder or a USB stick with no server: the
# built program's own files, embedded. Target brelk_single_file; not part of
# the default build.
function(brelk_web_single_file target output)
  set(maker ${BRELK_WEB_PAGE_DIR}/make_single_file.py)
  set(inputs ${BRELK_WEB_SITE_INPUTS} ${BRELK_WEB_PAGE_DIR}/embedded.js ${BRELK_WEB_PAGE_DIR}/plots.js
             ${BRELK_WEB_PAGE_DIR}/plots.css ${BRELK_WEB_PLOT_FILES})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${Python3_EXECUTABLE} ${maker} --page-dir ${BRELK_WEB_PAGE_DIR}
            --program ${BRELK_WEB_SITE_DIR}/${target} --plots-dir ${BRELK_WEB_SITE_DIR} --output ${output}
    DEPENDS ${maker} ${inputs} ${target}
    COMMENT "Writing the one-file page ${output}"
    VERBATIM)
  add_custom_target(brelk_single_file DEPENDS ${output})
endfunction()

# The page of the program; called at the end of the top-level CMakeLists, when
# every target is known. The site holds the page and the program only.
function(brelk_web_pages)
  if(NOT TARGET brelk)
    return()
  endif()
  brelk_web_page(brelk index.html)
  brelk_web_single_file(brelk ${CMAKE_BINARY_DIR}/brelk.html)
  # The demo of the graphics layer is a desktop tool: not built for the web,
  # and gone from a site folder that earlier builds put it in.
  if(TARGET brelk_demo)
    set_target_properties(brelk_demo PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
  file(REMOVE ${BRELK_WEB_SITE_DIR}/demo.html ${BRELK_WEB_SITE_DIR}/brelk_demo.js
       ${BRELK_WEB_SITE_DIR}/brelk_demo.wasm ${BRELK_WEB_SITE_DIR}/brelk_demo.data)
endfunction()
