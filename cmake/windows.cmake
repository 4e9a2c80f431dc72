# The Windows build, made with cmake/mingw-w64-x86_64.cmake: the application
# folders compile unchanged against MinGW-w64's windows.h, d3d9.h and d3dx9.h
# and link the real Direct3D 9 and D3DX 9. Our platform layer, the Linux tools
# and the GoogleTest suites are not part of it; of platform/ only the portable
# file helpers are.
find_package(Threads REQUIRED)

set(BRELK_GRAPHICS_DIR ${CMAKE_SOURCE_DIR}/assets/Graphics)

# A GUI program that imports only system DLLs (and d3dx9_43.dll): the C and
# C++ runtimes and winpthreads are linked in.
set(BRELK_WINDOWS_LINK_OPTIONS -static -static-libgcc -static-libstdc++)

add_library(brelk_platform STATIC ${CMAKE_SOURCE_DIR}/platform/file.cpp)
target_include_directories(brelk_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(brelk_platform PUBLIC d3dx9 d3d9 gdi32 user32 Threads::Threads)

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

add_subdirectory(core)
add_subdirectory(device)
add_subdirectory(drawables)
add_subdirectory(device_reset)
add_subdirectory(gui)
add_subdirectory(simulation)
add_subdirectory(app)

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
target_link_libraries(Brelk PRIVATE brelk_shell)
target_link_options(Brelk PRIVATE ${BRELK_WINDOWS_LINK_OPTIONS})
set_target_properties(Brelk PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/run)
brelk_copy_graphics(Brelk)

# The draw-call scenes of the rendering comparison (tests/windows), rendered
# here on the real Direct3D 9; a console program so that it can report.
add_executable(render_scenes ${CMAKE_SOURCE_DIR}/tests/windows/render_scenes.cpp
               ${CMAKE_SOURCE_DIR}/tests/windows/render_scenes_main.cpp
               ${CMAKE_SOURCE_DIR}/tests/windows/scene_host_windows.cpp)
target_link_libraries(render_scenes PRIVATE brelk_drawables brelk_device brelk_core brelk_platform)
target_link_options(render_scenes PRIVATE ${BRELK_WINDOWS_LINK_OPTIONS})
set_target_properties(render_scenes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/run)
# Graphics/ beside it is Brelk's copy.
add_dependencies(render_scenes Brelk)
