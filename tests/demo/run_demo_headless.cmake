# Runs the demo with a script, checks its exit code and compares its
# screenshot with the reference frame.
file(REMOVE ${SHOT})
set(ENV{BRELK_SCRIPT} ${SCRIPT})
execute_process(COMMAND ${DEMO} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "brelk_demo ended with ${result}\n${output}\n${errors}")
endif()
if(NOT EXISTS ${SHOT})
  message(FATAL_ERROR "brelk_demo wrote no screenshot\n${output}\n${errors}")
endif()
# At most 40 pixels may differ, each channel by at most 3 steps elsewhere.
execute_process(COMMAND ${COMPARE} ${SHOT} ${REFERENCE} 3 40 demo_headless_diff.png
                RESULT_VARIABLE compared OUTPUT_VARIABLE report ERROR_VARIABLE problem)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "${problem}")
endif()
message(STATUS "${report}")
