# rq_feature(NAME <name> [SOURCES <files...>] [LINKS <targets...>]
#            [UI_SOURCES <files...>] [UI_LINKS <targets...>])
# One feature folder. SOURCES make its logic library rq_<name>: Qt Core and what LINKS names,
# never a widget. UI_SOURCES (its ui/ folder) make its window library rq_<name>_ui on top of
# the logic library, UI_LINKS and Qt Widgets. A folder of shared window parts may give
# UI_SOURCES only.
function(rq_feature)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS;UI_SOURCES;UI_LINKS" ${ARGN})
    if(NOT ARG_NAME)
        message(FATAL_ERROR "rq_feature: NAME is required")
    endif()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "rq_feature(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    set(logic rq_${ARG_NAME})
    if(ARG_SOURCES)
        add_library(${logic} STATIC ${ARG_SOURCES})
        target_link_libraries(${logic} PUBLIC ${ARG_LINKS} Qt6::Core)
        set_property(GLOBAL APPEND PROPERTY RQ_LOGIC_LIBRARIES ${logic})
    elseif(ARG_LINKS)
        message(FATAL_ERROR "rq_feature(${ARG_NAME}): LINKS without SOURCES")
    endif()
    if(ARG_UI_SOURCES)
        add_library(${logic}_ui STATIC ${ARG_UI_SOURCES})
        if(ARG_SOURCES)
            target_link_libraries(${logic}_ui PUBLIC ${logic})
        endif()
        target_link_libraries(${logic}_ui PUBLIC ${ARG_UI_LINKS} Qt6::Widgets)
        set_property(GLOBAL APPEND PROPERTY RQ_UI_LIBRARIES ${logic}_ui)
    endif()
endfunction()

# Every library a target reaches through its links, the target itself excluded.
function(_rq_reached target out)
    set(seen "")
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(links ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface)
            if(link AND NOT link IN_LIST seen AND NOT link MATCHES "^\\$<")
                list(APPEND seen ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The subsystems, from the bottom floor up. A library may link libraries of its own floor and of
# the floors below it, never one above: the windows and rules of a floor are built without
# knowing what the floors above them do. A library's floor is its subsystem, read from its name
# (rq_<subsystem>_<feature>, as rq_feature names it, and rq_db); a source's is its first folder
# under src/. The top floor, app/, holds the module window (app/principal), which registers
# every feature's commands, and the executable. Libraries of another name (Qt, the host
# stand-in, the tools) have no floor and are not checked. Common sits below session: the login
# reports database failures through common's one error routine, and nothing common knows of the
# session. Purchasing sits above budget: its windows open the budget information and its
# documents call the budget engine.
set(RQ_FLOORS db platform common session shell budget purchasing app)

# The floor of `library` in `out`; empty when it has none.
function(_rq_floor library out)
    set(floor "")
    if(library MATCHES "^rq_([a-z]+)(_|$)" AND CMAKE_MATCH_1 IN_LIST RQ_FLOORS)
        set(floor ${CMAKE_MATCH_1})
    endif()
    set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# The floor of an included header in `out`, as the compiler finds it from `including` (a path
# relative to <source_dir>): a quoted name beside the including file first, then under src/
# and the source root, as the include paths give them; so "../../shell/X.h", <shell/X.h> and
# "src/shell/X.h" are all of the shell floor, as are the tests of a floor ("tests/shell/...").
# Empty when the header is of no floor.
function(_rq_header_floor source_dir including header quoted out)
    get_filename_component(folder ${including} DIRECTORY)
    set(resolved "")
    if(quoted AND EXISTS ${source_dir}/${folder}/${header})
        set(resolved ${folder}/${header})
    elseif(EXISTS ${source_dir}/src/${header})
        set(resolved src/${header})
    elseif(EXISTS ${source_dir}/${header})
        set(resolved ${header})
    elseif(header MATCHES "^\\.")
        # Not found (it will not compile anyway): read as its spelling gives it.
        set(resolved ${folder}/${header})
    elseif(header MATCHES "^(src|tests)/")
        set(resolved ${header})
    else()
        set(resolved src/${header})
    endif()
    cmake_path(NORMAL_PATH resolved)
    set(floor "")
    if(resolved MATCHES "^(src|tests)/([a-z]+)/" AND CMAKE_MATCH_2 IN_LIST RQ_FLOORS)
        set(floor ${CMAKE_MATCH_2})
    endif()
    set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# The floors in the sources under <source_dir>/src and <source_dir>/tests: no file includes a
# header of a floor above its own, in whatever spelling reaches it. A source's floor is its
# first folder under src/ or tests/: a test sits on the floor of what it tests, and a test that
# crosses floors sits on the higher one. Folders of no floor (tests/support, the host stand-in,
# the tools) are not checked. Run when the build is configured and by the test
# "floors_includes" (cmake -P cmake/RqCheckIncludes.cmake), which also sees an include added
# since the last configuration.
function(rq_check_includes source_dir)
    file(GLOB_RECURSE sources RELATIVE ${source_dir} ${source_dir}/src/*.h
        ${source_dir}/src/*.cpp ${source_dir}/tests/*.h ${source_dir}/tests/*.cpp)
    set(upward "")
    foreach(source IN LISTS sources)
        set(floor "")
        if(source MATCHES "^(src|tests)/([a-z]+)/" AND CMAKE_MATCH_2 IN_LIST RQ_FLOORS)
            set(floor ${CMAKE_MATCH_2})
        endif()
        list(FIND RQ_FLOORS "${floor}" level)
        if(level LESS 0)
            continue()
        endif()
        file(STRINGS ${source_dir}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
                continue()
            endif()
            set(header ${CMAKE_MATCH_2})
            set(quoted FALSE)
            if(CMAKE_MATCH_1 STREQUAL "\"")
                set(quoted TRUE)
            endif()
            _rq_header_floor(${source_dir} ${source} "${header}" ${quoted} header_floor)
            list(FIND RQ_FLOORS "${header_floor}" header_level)
            if(header_level GREATER level)
                list(APPEND upward "${source} (${floor}) includes ${header} (${header_floor})")
            endif()
        endforeach()
    endforeach()
    if(upward)
        list(JOIN upward "\n  " text)
        message(FATAL_ERROR "Sources including a floor above their own (floors from the bottom: "
            "${RQ_FLOORS}):\n  ${text}")
    endif()
endfunction()

# The floors, checked when the build is configured: a logic library reaches no window
# library and no Qt Widgets; no library links a library of a floor above its own; no library
# reaches the module window (<top>), which only the executable and its own tests link.
function(rq_check_floors top)
    get_property(logic_libraries GLOBAL PROPERTY RQ_LOGIC_LIBRARIES)
    get_property(ui_libraries GLOBAL PROPERTY RQ_UI_LIBRARIES)
    foreach(library IN LISTS logic_libraries)
        _rq_reached(${library} reached)
        foreach(link IN LISTS reached)
            if(link STREQUAL "Qt6::Widgets" OR link IN_LIST ui_libraries)
                message(FATAL_ERROR "${library} is a logic library but links ${link}")
            endif()
        endforeach()
    endforeach()
    set(upward "")
    foreach(library IN LISTS logic_libraries ui_libraries)
        _rq_floor(${library} floor)
        list(FIND RQ_FLOORS "${floor}" level)
        get_target_property(links ${library} LINK_LIBRARIES)
        get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface)
            _rq_floor("${link}" link_floor)
            list(FIND RQ_FLOORS "${link_floor}" link_level)
            if(level GREATER_EQUAL 0 AND link_level GREATER level)
                list(APPEND upward "${library} (${floor}) links ${link} (${link_floor})")
            endif()
        endforeach()
    endforeach()
    if(upward)
        list(REMOVE_DUPLICATES upward)
        list(JOIN upward "\n  " text)
        message(FATAL_ERROR "Libraries linking a floor above their own (floors from the bottom: "
            "${RQ_FLOORS}):\n  ${text}")
    endif()
    foreach(library IN LISTS logic_libraries ui_libraries)
        _rq_reached(${library} reached)
        if(top IN_LIST reached)
            message(FATAL_ERROR "${library} links the module window ${top}")
        endif()
    endforeach()
endfunction()
