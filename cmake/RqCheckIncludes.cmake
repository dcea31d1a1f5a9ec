# cmake -DRQ_SOURCE_DIR=<source dir> -P cmake/RqCheckIncludes.cmake
# The include floors of rq_check_includes, checked outside a configuration (the test
# "floors_includes"): fails when a file under src/ or tests/ includes a header of a floor above
# its own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/RqFeature.cmake)
if(NOT RQ_SOURCE_DIR)
    message(FATAL_ERROR "RQ_SOURCE_DIR is required")
endif()
rq_check_includes(${RQ_SOURCE_DIR})
