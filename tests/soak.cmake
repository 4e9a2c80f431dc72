# The soak run in short, on the sanitizer build with leak detection: the four
# modes, Start, Stop, Step, Reset, the languages and the info screen in turn
# for BRELK_SOAK_PASSES passes. The full run is ./scripts/soak (a million
# passes on the release build, with its memory checked).
set(BRELK_SOAK_PASSES 100000 CACHE STRING "Passes of the soak run in the test suite")
if(TARGET brelk AND BRELK_SANITIZE)
  add_test(NAME soak_short
           COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/soak --sanitized $<TARGET_FILE:brelk> ${BRELK_SOAK_PASSES})
  set_tests_properties(soak_short PROPERTIES LABELS soak TIMEOUT 3600)
elseif(TARGET brelk)
  add_test(NAME soak_short
           COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/soak --program $<TARGET_FILE:brelk> ${BRELK_SOAK_PASSES})
  set_tests_properties(soak_short PROPERTIES LABELS soak TIMEOUT 3600)
endif()
