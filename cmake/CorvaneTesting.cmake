# corvane_add_qtest(<name> SOURCES <files...> [LIBS <targets...>]
#                   [LABELS <labels...>] [TIMEOUT <seconds>]
#                   [DEPENDS <targets...>] [DEFINITIONS <NAME=value...>]
#                   [INCLUDES <folders...>] [PROCESSORS <n>] [COST <seconds>]
#                   [STANDALONE] [FULL_STACKS] [FAST_STACKS])
#
# DEPENDS: targets the test starts (programs, fixtures) and so needs built.
# DEFINITIONS: compile definitions of the test, e.g. a program's path.
# INCLUDES: extra include folders of the test's sources.
# PROCESSORS: cores the test keeps busy (child programs), so ctest runs fewer
# tests beside it. COST: about how many seconds a long test runs on a quiet
# eight-core machine; ctest starts the costliest tests first (a clean build
# has no timings of its own yet), so the longest do not start last and hold
# up the end of the run. FULL_STACKS: the test reads a leak's stack down to
# the event loop's dispatch below the handler that leaked (ten frames; its
# ASAN_OPTIONS get malloc_context_size=10 appended). FAST_STACKS: a test
# without a window, event loop dispatch or platform plugin, whose own
# requests make most of its allocations, takes allocation stacks with the
# frame-pointer unwinder (about half its processor time): its leak check
# still runs, and a stack that a library without frame pointers cuts short
# only says less (a suppression that then matches no more fails the run,
# it hides nothing). Nothing is made when
# tests are off, so callers never touch the test's target themselves.
#
# Allocation stacks are seven frames deep in scripts/test's ASAN_OPTIONS:
# they reach every frame the leak suppressions name, and each frame less is
# processor time saved on every allocation and free.
#
# Registers a QtTest test with CTest. The tests of one folder are linked into
# one executable, tests_<folder> (a test source ends with CORVANE_TEST_MAIN,
# see testsupport/CorvaneTestMain.h): one compile of the shared headers and
# moc files and one link per folder instead of one per test. Each test is
# still its own ctest entry and its own process, which runs only that test's
# class; build-test/tests/<name> is a link that runs it by hand, and the
# target <name> builds it. STANDALONE gives a test an executable of its own,
# for a test that must not load what its neighbours link (e.g. a run
# without the player library).
#
# Each run gets a private, freshly made HOME, XDG_CONFIG_HOME and
# XDG_RUNTIME_DIR (see run-test.sh), so no test sees another's files or the
# developer's own configuration. Tests labelled "xvfb" run on the X display
# that scripts/test starts; all others use the offscreen platform.
set(CORVANE_TEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

# The executable of the tests of the current folder, made on first use.
function(corvane_folder_test_program out)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "[/.-]" "_" folder "${folder}")
    set(program tests_${folder})
    if(NOT TARGET ${program})
        add_executable(${program})
        corvane_init_test_program(${program})
    endif()
    set(${out} ${program} PARENT_SCOPE)
endfunction()

function(corvane_init_test_program program)
    set_target_properties(${program} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${program} PRIVATE corvane_testmain Qt5::Test)
    # The test main's dlclose (testsupport/TestMain.cpp) must be the one the
    # libraries call, though no library the program links may ask for it.
    if(CORVANE_SANITIZE)
        target_link_options(${program} PRIVATE LINKER:--export-dynamic-symbol=dlclose)
    endif()
    target_compile_definitions(${program} PRIVATE
        CORVANE_PROGRAM_DIR="${CORVANE_PROGRAM_DIR}"
        CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

function(corvane_add_qtest name)
    if(NOT CORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "STANDALONE;FULL_STACKS;FAST_STACKS" "TIMEOUT;PROCESSORS;COST" "SOURCES;LIBS;LABELS;DEPENDS;DEFINITIONS;INCLUDES" ${ARGN})
    # The timeout only catches a hung test: it leaves room for a loaded
    # two-core machine running the sanitizer build, where a test takes many
    # times its time on a quiet one (a test's own figure only raises it).
    if(NOT T_TIMEOUT OR T_TIMEOUT LESS 900)
        set(T_TIMEOUT 900)
    endif()
    # A test source with a main of its own would not register.
    foreach(source IN LISTS T_SOURCES)
        get_filename_component(file ${source} NAME_WE)
        if(file STREQUAL name)
            file(STRINGS ${source} own_main REGEX "^(QTEST_[A-Z_]*MAIN|int main)")
            if(own_main)
                message(FATAL_ERROR "${source}: end the test with CORVANE_TEST_MAIN (testsupport/CorvaneTestMain.h), not ${own_main}")
            endif()
        endif()
    endforeach()
    if(T_STANDALONE)
        set(program ${name})
        add_executable(${program})
        corvane_init_test_program(${program})
    else()
        corvane_folder_test_program(program)
        add_custom_target(${name} DEPENDS ${program})
        add_custom_command(TARGET ${program} POST_BUILD
            COMMAND ln -sfn $<TARGET_FILE_NAME:${program}> ${CMAKE_BINARY_DIR}/tests/${name}
            VERBATIM)
    endif()
    # Sources two tests of a folder share are compiled once.
    get_target_property(have ${program} SOURCES)
    set(sources)
    foreach(source IN LISTS T_SOURCES)
        get_filename_component(source ${source} ABSOLUTE)
        if(NOT have OR NOT source IN_LIST have)
            list(APPEND sources ${source})
        endif()
    endforeach()
    target_sources(${program} PRIVATE ${sources})
    target_link_libraries(${program} PRIVATE ${T_LIBS})
    if(T_DEFINITIONS)
        target_compile_definitions(${program} PRIVATE ${T_DEFINITIONS})
    endif()
    if(T_INCLUDES)
        target_include_directories(${program} PRIVATE ${T_INCLUDES})
    endif()
    if(T_DEPENDS)
        add_dependencies(${program} ${T_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${CORVANE_TEST_RUNNER} $<TARGET_FILE:${program}>)
    # Tests lie outside the program folder; the player library, which the
    # program loads by name from beside itself, is found there through the
    # library path (linking it is not enough: --as-needed drops it from a
    # test that calls none of its exports).
    if("xvfb" IN_LIST T_LABELS)
        set(platform xcb)
    else()
        set(platform offscreen)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};CORVANE_TEST_NAME=${name};CORVANE_TEST_SELECT=${name};CORVANE_TEST_TIMEOUT=${T_TIMEOUT};LD_LIBRARY_PATH=${CORVANE_PROGRAM_DIR}")
    # The executable that runs it, for corvane_add_qtest_variant.
    set_property(TEST ${name} PROPERTY CORVANE_PROGRAM ${program})
    if(T_PROCESSORS)
        set_tests_properties(${name} PROPERTIES PROCESSORS ${T_PROCESSORS})
    endif()
    if(T_COST)
        set_tests_properties(${name} PROPERTIES COST ${T_COST})
    endif()
    if(T_FULL_STACKS AND T_FAST_STACKS)
        message(FATAL_ERROR "${name}: FULL_STACKS and FAST_STACKS exclude each other")
    elseif(T_FULL_STACKS)
        corvane_full_allocation_stacks(${name})
    elseif(T_FAST_STACKS)
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=1")
    endif()
    set_property(TEST ${name} PROPERTY CORVANE_FULL_STACKS ${T_FULL_STACKS})
    # Tests on the one shared X display read back what is on the screen: one
    # at a time, so no other test's window lies over theirs.
    if("xvfb" IN_LIST T_LABELS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x-display)
    endif()
endfunction()

# Ten frames of allocation stack for a test of FULL_STACKS (above).
function(corvane_full_allocation_stacks test)
    set_tests_properties(${test} PROPERTIES
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::malloc_context_size=10")
endfunction()

# corvane_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
# Benchmarks are built with the tests but never run by scripts/test. Each
# reads the benchmarks' shared headers of platform/benchmarks (ProcessFigures.h,
# GapMeter.h, Median.h).
function(corvane_add_benchmark name)
    if(NOT CORVANE_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
    target_link_libraries(${name} PRIVATE ${B_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/benchmarks)
endfunction()

# corvane_add_qtest_variant(<test> <suffix> ENVIRONMENT <NAME=value...>
#                           [LABELS <labels...>] [TIMEOUT <seconds>]
#                           [COST <seconds>])
#
# Runs the program of an existing corvane_add_qtest a second time as the
# test <test>_<suffix>, with extra environment (e.g. TZ=Asia/Shanghai for
# code that must not depend on the machine's time zone). COST as above.
function(corvane_add_qtest_variant test suffix)
    if(NOT CORVANE_BUILD_TESTS OR NOT TEST ${test})
        return()
    endif()
    cmake_parse_arguments(V "" "TIMEOUT;COST" "ENVIRONMENT;LABELS" ${ARGN})
    if(NOT V_TIMEOUT OR V_TIMEOUT LESS 900)
        set(V_TIMEOUT 900)
    endif()
    set(name ${test}_${suffix})
    get_property(program TEST ${test} PROPERTY CORVANE_PROGRAM)
    add_test(NAME ${name} COMMAND ${CORVANE_TEST_RUNNER} $<TARGET_FILE:${program}>)
    if("xvfb" IN_LIST V_LABELS)
        set(platform xcb)
    else()
        set(platform offscreen)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${V_TIMEOUT}
        LABELS "${V_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};CORVANE_TEST_NAME=${name};CORVANE_TEST_SELECT=${test};CORVANE_TEST_TIMEOUT=${V_TIMEOUT};LD_LIBRARY_PATH=${CORVANE_PROGRAM_DIR};${V_ENVIRONMENT}")
    if("xvfb" IN_LIST V_LABELS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x-display)
    endif()
    get_property(full_stacks TEST ${test} PROPERTY CORVANE_FULL_STACKS)
    if(full_stacks)
        corvane_full_allocation_stacks(${name})
    endif()
    if(V_COST)
        set_tests_properties(${name} PROPERTIES COST ${V_COST})
    endif()
endfunction()

