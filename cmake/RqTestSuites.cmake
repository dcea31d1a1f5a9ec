# Run after a test program is built (see rq_add_test): lists its test suites and writes one
# ctest test per suite to CTEST_FILE, which runs that suite's cases in one process.
#   -D TEST_TARGET=<program> -D TEST_EXECUTABLE=<path> -D CTEST_FILE=<file> -D TEST_TIMEOUT=<s>
#   -D TEST_ENVIRONMENT=<VAR=value;...>
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    TIMEOUT 60
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests (${result}):\n${output}${error}")
endif()

string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(content "")
foreach(line IN LISTS lines)
    # A suite is a line at the margin ending in "." (a typed suite adds "  # TypeParam = ...");
    # its cases follow, indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
        set(name "${TEST_TARGET}.${suite}")
        string(APPEND content
            "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
            "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT}"
            " ENVIRONMENT [=[${TEST_ENVIRONMENT}]=])\n")
    endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
