# A real SDL2 window under a private Xvfb display: a presented colour on the
# screen, mouse and keys from xdotool arriving as window messages.
add_executable(brelk_window_check ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/window_check.cpp)
target_link_libraries(brelk_window_check PRIVATE brelk_platform)
add_test(NAME xvfb_window
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/run_under_xvfb.sh $<TARGET_FILE:brelk_window_check>)
set_tests_properties(xvfb_window PROPERTIES
  TIMEOUT 180
  LABELS xvfb
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/xvfb/lsan.supp")
