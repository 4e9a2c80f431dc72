# Test support shared by the suites that draw: the test device made through
# the device wrapper on the headless window layer, the recording device, the
# scripted Direct3D object and a device whose resets fail on demand.
add_library(brelk_test_device STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/support/device/test_device.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/device/fake_device.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/device/reset_failing_device.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/device/scripted_direct3d.cpp)
target_include_directories(brelk_test_device PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(brelk_test_device PUBLIC brelk_device brelk_core brelk_platform)
foreach(suite app device drawables gui assets)
  if(TARGET brelk_tests_${suite})
    target_link_libraries(brelk_tests_${suite} PRIVATE brelk_test_device)
  endif()
endforeach()
