# The program in a real SDL2 window under a private Xvfb display: Start clicked
# with xdotool, ball A seen moving on the screen, the window's close request.
# The screens: one with room to spare, and the classroom sizes without a
# window manager, on which the window must be placed (1024 x 768, 1366 x 768)
# or also shrunk and its picture scaled (800 x 600, and 1366 x 768 with a
# panel of 40 rows at the bottom).
find_package(X11 QUIET)
if(X11_FOUND AND TARGET brelk)
  add_executable(brelk_program_check ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/program_check.cpp)
  target_link_libraries(brelk_program_check PRIVATE brelk_platform X11::X11)
  target_compile_definitions(brelk_program_check PRIVATE BRELK_PROGRAM="$<TARGET_FILE:brelk>"
                             BRELK_GRAPHICS_DIR="${BRELK_GRAPHICS_DIR}")
  add_dependencies(brelk_program_check brelk)
  foreach(screen 1280x1024 1024x768 1366x768 800x600 1366x768_panel)
    if(screen STREQUAL "1280x1024")
      set(name xvfb_program)
    else()
      set(name xvfb_program_${screen})
    endif()
    set(panel)
    if(screen MATCHES "_panel$")
      string(REPLACE "_panel" "" screen ${screen})
      set(panel --panel 40)
    endif()
    add_test(NAME ${name}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/run_under_xvfb.sh --screen ${screen}
                     $<TARGET_FILE:brelk_program_check> ${panel})
    set_tests_properties(${name} PROPERTIES
      TIMEOUT 180
      LABELS xvfb
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/xvfb/lsan.supp")
  endforeach()
endif()
