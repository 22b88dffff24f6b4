# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DOPTION=... -DEXPECTED=regex -P ConfigureFails.cmake
# Configures SOURCE_DIR afresh with OPTION and fails unless configuring fails with an error whose message is
# one line matching EXPECTED.
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} ${OPTION}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${BINARY_DIR})
string(REGEX MATCH "CMake Error at [^\n]*\n *([^\n]*)\n\n?([^\n]*)" error "${errors}")
set(message ${CMAKE_MATCH_1})
set(following ${CMAKE_MATCH_2})
if(status EQUAL 0 OR NOT message MATCHES "${EXPECTED}" OR NOT following MATCHES "^(Call Stack|$)")
    message(FATAL_ERROR "configuring with ${OPTION} gave status ${status} and:\n${errors}")
endif()
