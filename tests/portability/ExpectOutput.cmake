# cmake -DCOMMAND=a;b;c -DEXPECTED_FILE=... -DEXPECTED_STATUS=N [-DWORKDIR=...] -P ExpectOutput.cmake
# Runs COMMAND and fails unless it exits with EXPECTED_STATUS and prints exactly EXPECTED_FILE's text.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(READ ${EXPECTED_FILE} expected)
if(NOT status STREQUAL EXPECTED_STATUS OR NOT output STREQUAL expected)
    message(FATAL_ERROR "exit status ${status} (expected ${EXPECTED_STATUS}); printed:\n${output}${errors}\n"
                        "expected:\n${expected}")
endif()
