# rq_add_test(<name> [GUI] SOURCES <files...> LIBS <targets...>)
# One test program. GUI programs get a QApplication (offscreen), the others a QCoreApplication.
#
# ctest runs each test suite of the program (the cases of one fixture) as one test, in one
# process: starting a test process with the embedded database engine costs more processor time
# than most cases do (README, notes for developers). -DRQ_TEST_EACH_CASE=ON registers every case
# as a test of its own instead (gtest_discover_tests), as do the programs themselves run by hand
# with --gtest_filter.
option(RQ_TEST_EACH_CASE "ctest runs every test case in a process of its own" OFF)

function(rq_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        set(main rq_testmain_gui)
    else()
        set(main rq_testmain)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} rq_testsupport ${main} GTest::gtest)
    if(RQ_TEST_EACH_CASE)
        gtest_discover_tests(${name}
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
        return()
    endif()
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites")
    add_custom_command(TARGET ${name} POST_BUILD
        BYPRODUCTS "${base}.cmake"
        COMMAND "${CMAKE_COMMAND}"
            -D "TEST_TARGET=${name}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${name}>"
            -D "CTEST_FILE=${base}.cmake"
            -D "TEST_TIMEOUT=900"
            -D "TEST_ENVIRONMENT=QT_QPA_PLATFORM=offscreen"
            -P "${CMAKE_SOURCE_DIR}/cmake/RqTestSuites.cmake"
        VERBATIM)
    file(WRITE "${base}_include.cmake"
        "if(EXISTS \"${base}.cmake\")\n"
        "    include(\"${base}.cmake\")\n"
        "else()\n"
        "    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
