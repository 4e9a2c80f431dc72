# The Windows build, made with cmake/mingw-w64-x86_64.cmake: the application
# folders compile unchanged against MinGW-w64's windows.h, d3d9.h and d3dx9.h
# and link the real Direct3D 9. D3DX is our own subset (picture loading and
# the matrix and vector helpers of platform/graphics, pictures decoded by
# stb_image), compiled against MinGW-w64's d3dx9.h: d3dx9_43.dll is not part
# of Windows. Our software device, window layer, the Linux tools and the
# GoogleTest suites are not part of this build.
find_package(Threads REQUIRED)

set(BRELK_GRAPHICS_DIR ${CMAKE_SOURCE_DIR}/assets/Graphics)

# A GUI program that imports only system DLLs: the C++ runtime, libgcc and
# winpthreads are linked in.
set(BRELK_WINDOWS_LINK_OPTIONS -static -static-libgcc -static-libstdc++)

# stb_image's folder from Debian's libstb-dev, on its own: the rest of
# /usr/include is Linux's.
set(BRELK_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Folder of stb_image.h")
if(NOT EXISTS ${BRELK_STB_INCLUDE_DIR}/stb_image.h)
  message(FATAL_ERROR "stb_image.h not found in ${BRELK_STB_INCLUDE_DIR} (Debian package libstb-dev)")
endif()
set(BRELK_PLATFORM_DIR ${CMAKE_SOURCE_DIR}/platform)
add_library(brelk_platform STATIC
  ${BRELK_PLATFORM_DIR}/file.cpp
  ${BRELK_PLATFORM_DIR}/start_message.cpp
  ${BRELK_PLATFORM_DIR}/start_message_windows.cpp
  ${BRELK_PLATFORM_DIR}/win32/window_fit.cpp
  ${BRELK_PLATFORM_DIR}/graphics/d3dx_image.cpp
  ${BRELK_PLATFORM_DIR}/graphics/d3dx_math.cpp
  ${BRELK_PLATFORM_DIR}/graphics/picture_filter.cpp
  ${BRELK_PLATFORM_DIR}/graphics/picture_prefetch.cpp
  ${BRELK_PLATFORM_DIR}/graphics/texture_levels.cpp
  ${BRELK_PLATFORM_DIR}/codec/whole_file.cpp
  ${BRELK_PLATFORM_DIR}/codec/stb/image_codec_stb.cpp
  ${BRELK_PLATFORM_DIR}/codec/stb/stb_input_checks.cpp
  ${BRELK_PLATFORM_DIR}/codec/stb/stb_implementation.cpp)
target_include_directories(brelk_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(brelk_platform SYSTEM PRIVATE ${BRELK_STB_INCLUDE_DIR})
target_link_libraries(brelk_platform PUBLIC d3d9 gdi32 user32 Threads::Threads)

# The same per-folder libraries as on Linux, but with the system headers:
# platform/ is not on the include path, so <windows.h> is MinGW-w64's.
include(${CMAKE_SOURCE_DIR}/cmake/subsystem_library.cmake)

# Copies the picture set into Graphics/ beside a program, as the program reads
# it from .\Graphics at run time.
function(brelk_copy_graphics target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRELK_GRAPHICS_DIR}
                             $<TARGET_FILE_DIR:${target}>/Graphics
                     COMMENT "Copying the picture set next to ${target}")
endfunction()

# The program's folders above platform/, from the bottom layer up
# (cmake/layers.txt); platform/ is the library above.
include(${CMAKE_SOURCE_DIR}/cmake/layers.cmake)
foreach(folder IN LISTS BRELK_LAYERS)
  if(NOT folder STREQUAL "platform")
    add_subdirectory(${folder})
  endif()
endforeach()

# The program file's resources (icon group 102, accelerator table 4, the
# manifest), compiled with windres; their file names are relative to the top.
enable_language(RC)
add_library(brelk_resources OBJECT ${CMAKE_SOURCE_DIR}/app/brelk.rc)
target_include_directories(brelk_resources PRIVATE ${CMAKE_SOURCE_DIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/brelk.rc PROPERTIES
                            OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/assets/brelk.ico;${CMAKE_SOURCE_DIR}/app/brelk.manifest")

# Brelk.exe: a GUI program (-mwindows) whose entry is WinMain (app/main.cpp
# holds nothing on Windows) with the resources, in run/ with Graphics/ beside
# it, as the Linux program.
add_executable(Brelk WIN32 ${CMAKE_SOURCE_DIR}/app/main.cpp $<TARGET_OBJECTS:brelk_resources>)
target_link_libraries(Brelk PRIVATE brelk_app)
target_link_options(Brelk PRIVATE ${BRELK_WINDOWS_LINK_OPTIONS})
set_target_properties(Brelk PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/run)
brelk_copy_graphics(Brelk)

# The package to unzip on a school PC (target brelk_package,
# scripts/package-windows): Brelk.exe, its Graphics folder and the read-me,
# at the top of Brelk-windows.zip. Made from a fresh folder, so nothing else
# in run/ gets in.
set(BRELK_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(BRELK_PACKAGE_ZIP ${CMAKE_BINARY_DIR}/Brelk-windows.zip)
set(BRELK_PACKAGE_README LIESMICH-README.txt)
if(TARGET Brelk)
  add_custom_target(brelk_package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${BRELK_PACKAGE_DIR} ${BRELK_PACKAGE_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRELK_PACKAGE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Brelk> ${BRELK_PACKAGE_DIR}/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRELK_GRAPHICS_DIR} ${BRELK_PACKAGE_DIR}/Graphics
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/${BRELK_PACKAGE_README} ${BRELK_PACKAGE_DIR}/
    COMMAND ${CMAKE_COMMAND} -E chdir ${BRELK_PACKAGE_DIR}
            ${CMAKE_COMMAND} -E tar cf ${BRELK_PACKAGE_ZIP} --format=zip
            $<TARGET_FILE_NAME:Brelk> Graphics ${BRELK_PACKAGE_README}
    DEPENDS Brelk
    COMMENT "Packing ${BRELK_PACKAGE_ZIP}"
    VERBATIM)
endif()

# The test programs go to test-programs/, apart from the program in run/ that
# is packaged, each folder with its own Graphics/.
set(BRELK_WINDOWS_TEST_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/test-programs)

# The draw-call scenes of the rendering comparison (tests/windows), rendered
# here on the real Direct3D 9; a console program so that it can report.
add_executable(render_scenes ${CMAKE_SOURCE_DIR}/tests/windows/render_scenes.cpp
               ${CMAKE_SOURCE_DIR}/tests/windows/render_scenes_main.cpp
               ${CMAKE_SOURCE_DIR}/tests/windows/scene_host_windows.cpp)
target_link_libraries(render_scenes PRIVATE brelk_drawables brelk_device brelk_core brelk_platform)
target_link_options(render_scenes PRIVATE ${BRELK_WINDOWS_LINK_OPTIONS})
set_target_properties(render_scenes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRELK_WINDOWS_TEST_PROGRAMS_DIR})
brelk_copy_graphics(render_scenes)

# Our D3DX against the system's d3dx9_43.dll, which it opens at run time.
add_executable(d3dx_compare ${CMAKE_SOURCE_DIR}/tests/windows/d3dx_compare.cpp)
target_link_libraries(d3dx_compare PRIVATE brelk_platform)
target_link_options(d3dx_compare PRIVATE ${BRELK_WINDOWS_LINK_OPTIONS})
set_target_properties(d3dx_compare PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRELK_WINDOWS_TEST_PROGRAMS_DIR})
# Graphics/ beside it is render_scenes' copy.
add_dependencies(d3dx_compare render_scenes)
