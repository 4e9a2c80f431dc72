# The program in a real SDL2 window under a private Xvfb display: Start clicked
# with xdotool, ball A seen moving on the screen, the window's close request.
find_package(X11 QUIET)
if(X11_FOUND AND TARGET brelk)
  add_executable(brelk_program_check ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/program_check.cpp)
  target_link_libraries(brelk_program_check PRIVATE brelk_platform X11::X11)
  target_compile_definitions(brelk_program_check PRIVATE BRELK_PROGRAM="$<TARGET_FILE:brelk>"
                             BRELK_GRAPHICS_DIR="${BRELK_GRAPHICS_DIR}")
  add_dependencies(brelk_program_check brelk)
  add_test(NAME xvfb_program
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/run_under_xvfb.sh $<TARGET_FILE:brelk_program_check>)
  set_tests_properties(xvfb_program PROPERTIES
    TIMEOUT 180
    LABELS xvfb
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/xvfb/lsan.supp")
endif()
