# cmake -DRQ_SOURCE_DIR=<source dir> -DRQ_WORK_DIR=<scratch folder> -P cmake/RqCheckIncludesCases.cmake
# The test "floors_includes_spellings": the include check, run on small trees made in the
# scratch folder, refuses an include up a floor in every spelling the compiler takes (beside the
# file, relative, in angle brackets, from the source root), from src/ and from tests/, and
# accepts the includes that stay on a floor or go down.
cmake_minimum_required(VERSION 3.25)
if(NOT RQ_SOURCE_DIR OR NOT RQ_WORK_DIR)
    message(FATAL_ERROR "RQ_SOURCE_DIR and RQ_WORK_DIR are required")
endif()

# Each case: the including file | the include line | whether the check refuses it.
set(cases
    "src/common/textos/A.h|#include \"shell/schema/Esquema.h\"|refused"
    "src/common/textos/A.h|#include <shell/schema/Esquema.h>|refused"
    "src/common/textos/A.h|#include \"src/shell/schema/Esquema.h\"|refused"
    "src/common/textos/A.h|#include \"../../shell/schema/Esquema.h\"|refused"
    "src/common/textos/A.h|  #  include \"../../shell/schema/Esquema.h\"|refused"
    "src/budget/gastos/A.cpp|#include \"../../purchasing/ordenes/Orden.h\"|refused"
    "tests/budget/gastos/ATest.cpp|#include \"purchasing/ordenes/Orden.h\"|refused"
    "tests/budget/gastos/ATest.cpp|#include <purchasing/ordenes/Orden.h>|refused"
    "tests/budget/gastos/ATest.cpp|#include \"src/purchasing/ordenes/Orden.h\"|refused"
    "tests/budget/gastos/ATest.cpp|#include \"../../../src/purchasing/ordenes/Orden.h\"|refused"
    "tests/budget/gastos/ATest.cpp|#include \"tests/purchasing/ordenes/Fixtura.h\"|refused"
    "tests/budget/gastos/ATest.cpp|#include \"../../purchasing/ordenes/Fixtura.h\"|refused"
    "tests/purchasing/ordenes/ATest.cpp|#include \"app/principal/ui/TForm1.h\"|refused"
    "src/budget/gastos/A.cpp|#include \"shell/schema/Esquema.h\"|accepted"
    "src/budget/gastos/A.cpp|#include \"Gastos.h\"|accepted"
    "tests/purchasing/ordenes/ATest.cpp|#include \"budget/motor/Motor.h\"|accepted"
    "tests/budget/gastos/ATest.cpp|#include \"tests/support/Fixtures.h\"|accepted"
    "tests/budget/gastos/ATest.cpp|#include \"budget/gastos/Gastos.h\"|accepted"
    "tests/support/Fixtures.h|#include \"app/principal/ui/TForm1.h\"|accepted"
)

# Headers the cases reach, so that each spelling resolves as it would in a build.
set(headers
    src/shell/schema/Esquema.h src/purchasing/ordenes/Orden.h src/app/principal/ui/TForm1.h
    src/budget/motor/Motor.h src/budget/gastos/Gastos.h tests/purchasing/ordenes/Fixtura.h
    tests/support/Fixtures.h)

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 including)
    list(GET fields 1 line)
    list(GET fields 2 expected)
    set(tree ${RQ_WORK_DIR}/caso${index})
    math(EXPR index "${index} + 1")
    file(REMOVE_RECURSE ${tree})
    foreach(header IN LISTS headers)
        file(WRITE ${tree}/${header} "#pragma once\n")
    endforeach()
    file(WRITE ${tree}/${including} "${line}\n")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DRQ_SOURCE_DIR=${tree}
                -P ${RQ_SOURCE_DIR}/cmake/RqCheckIncludes.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "refused")
        if(result EQUAL 0 OR NOT output MATCHES "${including}")
            list(APPEND failures "not refused: ${including}: ${line}")
        endif()
    elseif(NOT result EQUAL 0)
        list(APPEND failures "refused: ${including}: ${line}\n${output}")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The include check got these wrong:\n  ${text}")
endif()
