# The run command's demo end to end on the headless window layer: device
# wrapper, drawables on the committed picture set, fonts, window and Present.
# Passes when it ends with exit code 0 and its screenshot matches the
# committed reference frame tests/reference/demo_headless.png (a few pixels
# may differ by a few steps). After an intended change of the picture,
# ./scripts/update-references writes the new reference.
add_executable(brelk_frame_compare ${CMAKE_CURRENT_SOURCE_DIR}/frames/frame_compare.cpp)
target_link_libraries(brelk_frame_compare PRIVATE brelk_platform)
if(TARGET brelk_demo)
  add_test(NAME demo_headless
           COMMAND ${CMAKE_COMMAND}
                   -DDEMO=$<TARGET_FILE:brelk_demo>
                   -DCOMPARE=$<TARGET_FILE:brelk_frame_compare>
                   -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/demo_headless.txt
                   -DSHOT=demo_headless.png
                   -DREFERENCE=${CMAKE_CURRENT_SOURCE_DIR}/reference/demo_headless.png
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/run_demo_headless.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/run)
  set_tests_properties(demo_headless PROPERTIES LABELS demo TIMEOUT 120)
endif()
