# The Windows build and its checks (label windows, slow): the MinGW-w64 build
# with warnings as errors, the draw-call scenes rendered by our software
# device and by the real Direct3D 9 under Wine and compared, and a smoke test
# of Brelk.exe under Wine.
set(BRELK_WINDOWS_TEST_BUILD ${CMAKE_BINARY_DIR}/windows)

# The scenes on our device, and the comparison of two folders of pictures.
add_library(brelk_render_scenes STATIC ${CMAKE_CURRENT_SOURCE_DIR}/windows/render_scenes.cpp)
target_include_directories(brelk_render_scenes PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(brelk_render_scenes PUBLIC brelk_drawables brelk_device brelk_core brelk_platform)
add_executable(brelk_render_scenes_linux ${CMAKE_CURRENT_SOURCE_DIR}/windows/render_scenes_main.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/windows/scene_host_linux.cpp)
target_link_libraries(brelk_render_scenes_linux PRIVATE brelk_render_scenes)
add_executable(brelk_render_compare ${CMAKE_CURRENT_SOURCE_DIR}/windows/render_compare.cpp)
target_link_libraries(brelk_render_compare PRIVATE brelk_render_scenes)

add_test(NAME windows_build
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/build_windows.sh ${CMAKE_SOURCE_DIR} ${BRELK_WINDOWS_TEST_BUILD})
set_tests_properties(windows_build PROPERTIES LABELS windows TIMEOUT 900 FIXTURES_SETUP windows_build)

# Brelk.exe imports only DLLs that every Windows 10 and 11 has.
add_test(NAME windows_imports
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_imports.sh ${BRELK_WINDOWS_TEST_BUILD}/run/Brelk.exe)
set_tests_properties(windows_imports PROPERTIES LABELS windows TIMEOUT 60 FIXTURES_REQUIRED windows_build)

# The package: made by the build's brelk_package target, then its entries and
# Brelk.exe's version information checked.
add_test(NAME windows_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/run_package_check.sh ${BRELK_WINDOWS_TEST_BUILD}
                 ${BRELK_GRAPHICS_DIR})
set_tests_properties(windows_package PROPERTIES LABELS windows TIMEOUT 300 FIXTURES_REQUIRED windows_build)

add_test(NAME windows_render_compare
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/run_render_compare.sh
                 $<TARGET_FILE:brelk_render_scenes_linux> $<TARGET_FILE:brelk_render_compare>
                 ${BRELK_WINDOWS_TEST_BUILD}/test-programs ${BRELK_GRAPHICS_DIR})
# The two Wine runs take turns: run side by side, one run's program was once
# killed as the other's session ended.
set_tests_properties(windows_render_compare PROPERTIES LABELS windows TIMEOUT 300 FIXTURES_REQUIRED windows_build
                     RESOURCE_LOCK wine)

# Our D3DX against Wine's d3dx9_43.dll for the picture set, on the real
# Direct3D 9: sizes, levels and level 0's texels (it prints its figures).
add_test(NAME windows_d3dx_compare
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/run_d3dx_compare.sh ${BRELK_WINDOWS_TEST_BUILD}/test-programs)
set_tests_properties(windows_d3dx_compare PROPERTIES LABELS windows TIMEOUT 300 FIXTURES_REQUIRED windows_build
                     RESOURCE_LOCK wine)

# Brelk.exe under Wine: start, click Start, ball A moves, close; its log line
# for line, apart from the adapter's own lines, against the Linux program's
# for the same steps.
add_executable(brelk_smoke_check ${CMAKE_CURRENT_SOURCE_DIR}/windows/smoke_check.cpp)
target_link_libraries(brelk_smoke_check PRIVATE brelk_platform)
add_test(NAME windows_wine_smoke
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/run_smoke.sh
                 $<TARGET_FILE:brelk> ${CMAKE_BINARY_DIR}/run ${BRELK_WINDOWS_TEST_BUILD}/run
                 $<TARGET_FILE:brelk_smoke_check> ${CMAKE_CURRENT_SOURCE_DIR}/windows/smoke_script.txt)
set_tests_properties(windows_wine_smoke PROPERTIES LABELS windows TIMEOUT 300 FIXTURES_REQUIRED windows_build
                     RESOURCE_LOCK wine)

# The same with the title picture missing: both programs run on and write the
# same log lines.
add_test(NAME windows_wine_missing_picture
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/run_smoke.sh
                 $<TARGET_FILE:brelk> ${CMAKE_BINARY_DIR}/run ${BRELK_WINDOWS_TEST_BUILD}/run
                 $<TARGET_FILE:brelk_smoke_check> ${CMAKE_CURRENT_SOURCE_DIR}/windows/smoke_script.txt titel00.png)
set_tests_properties(windows_wine_missing_picture PROPERTIES LABELS windows TIMEOUT 300
                     FIXTURES_REQUIRED windows_build RESOURCE_LOCK wine)
