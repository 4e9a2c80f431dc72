# Reads cmake/layers.txt into BRELK_LAYERS: the program's folders from the
# bottom layer up, comments and blank lines left out.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt brelk_layer_lines)
set(BRELK_LAYERS "")
foreach(line IN LISTS brelk_layer_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  list(APPEND BRELK_LAYERS ${line})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
