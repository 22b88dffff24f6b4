# cmake -DBINARY_DIR=... -DTARGET=... -DHEADER=... -DEXPECTED=builds|fails -P BuildProbe.cmake
# Builds TARGET alone in BINARY_DIR. "builds": the build must succeed. "fails": it must fail because the
# compiler finds no HEADER (GCC: "HEADER: No such file or directory"; clang: "'HEADER' file not found").
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${TARGET}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "." "[.]" header "${HEADER}")
if(EXPECTED STREQUAL "builds")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TARGET} includes ${HEADER}, which it may use, and did not build:\n${output}")
    endif()
elseif(EXPECTED STREQUAL "fails")
    if(status EQUAL 0)
        message(FATAL_ERROR "${TARGET} includes ${HEADER}, which it must not see, and built:\n${output}")
    endif()
    if(NOT output MATCHES "${header}'?(: No such file or directory| file not found)")
        message(FATAL_ERROR "${TARGET} failed to build, but not for want of ${HEADER}:\n${output}")
    endif()
else()
    message(FATAL_ERROR "EXPECTED is '${EXPECTED}': builds or fails")
endif()
