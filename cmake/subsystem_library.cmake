# One static library per subsystem folder, with the source root on the include
# path. Every folder lists its sources by name:
#   brelk_subsystem_library(brelk_gui SOURCES gui.cpp label.cpp DEPENDS brelk_drawables)
function(brelk_subsystem_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
endfunction()
