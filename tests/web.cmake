# The browser build (label web, a slow suite): web_build builds it with
# Emscripten and warnings as errors into build/web (scripts/web), with the
# one-file page; web_page opens the pages in headless Chromium and plays them
# against the Linux build's frames (tests/web/page_test.py).
add_test(NAME web_build COMMAND ${CMAKE_SOURCE_DIR}/scripts/web --build-only --single-file)
set_tests_properties(web_build PROPERTIES LABELS web TIMEOUT 1200 FIXTURES_SETUP web_site RUN_SERIAL TRUE)

# Debian's Python, which has Debian's python3-selenium and python3-pil.
find_program(BRELK_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(TARGET brelk AND BRELK_SYSTEM_PYTHON)
  add_test(NAME web_page
           COMMAND ${BRELK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.py
                   --site ${CMAKE_SOURCE_DIR}/build/web/site
                   --single-file ${CMAKE_SOURCE_DIR}/build/web/brelk.html
                   --linux-program $<TARGET_FILE:brelk>
                   --graphics ${BRELK_GRAPHICS_DIR}
                   --work ${CMAKE_CURRENT_BINARY_DIR}/web_page)
  set_tests_properties(web_page PROPERTIES LABELS web TIMEOUT 300 FIXTURES_REQUIRED web_site)
endif()
