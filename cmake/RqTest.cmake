# rq_add_test(<name> [GUI] SOURCES <files...> LIBS <targets...>)
# One test program, its cases discovered one by one so ctest lists each. GUI programs get a
# QApplication (offscreen), the others a QCoreApplication.
function(rq_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        set(main rq_testmain_gui)
    else()
        set(main rq_testmain)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} rq_testsupport ${main} GTest::gtest)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
