# corvane_add_qtest(<name> SOURCES <files...> [LIBS <targets...>]
#                   [LABELS <labels...>] [TIMEOUT <seconds>]
#                   [DEPENDS <targets...>] [DEFINITIONS <NAME=value...>]
#                   [PROCESSORS <n>])
#
# DEPENDS: targets the test starts (programs, fixtures) and so needs built.
# DEFINITIONS: compile definitions of the test, e.g. a program's path.
# PROCESSORS: cores the test keeps busy (child programs), so ctest runs fewer
# tests beside it. Nothing is made when tests are off, so callers never touch
# the test's target themselves.
#
# Adds a QtTest executable beside the code it tests and registers it with
# CTest. Each run gets a private, freshly made HOME, XDG_CONFIG_HOME and
# XDG_RUNTIME_DIR (see run-test.sh), so no test sees another's files or the
# developer's own configuration. Tests labelled "xvfb" run on the X display
# that scripts/test starts; all others use the offscreen platform.
set(CORVANE_TEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

function(corvane_add_qtest name)
    if(NOT CORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "TIMEOUT;PROCESSORS" "SOURCES;LIBS;LABELS;DEPENDS;DEFINITIONS" ${ARGN})
    # The timeout only catches a hung test: it leaves room for a loaded
    # two-core machine running the sanitizer build.
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        CORVANE_PROGRAM_DIR="${CORVANE_PROGRAM_DIR}"
        CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        ${T_DEFINITIONS})
    if(T_DEPENDS)
        add_dependencies(${name} ${T_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${CORVANE_TEST_RUNNER} $<TARGET_FILE:${name}>)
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
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};CORVANE_TEST_NAME=${name};CORVANE_TEST_TIMEOUT=${T_TIMEOUT};LD_LIBRARY_PATH=${CORVANE_PROGRAM_DIR}")
    if(T_PROCESSORS)
        set_tests_properties(${name} PROPERTIES PROCESSORS ${T_PROCESSORS})
    endif()
    # Tests on the one shared X display read back what is on the screen: one
    # at a time, so no other test's window lies over theirs.
    if("xvfb" IN_LIST T_LABELS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x-display)
    endif()
endfunction()

# corvane_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
# Benchmarks are built with the tests but never run by scripts/test.
function(corvane_add_benchmark name)
    if(NOT CORVANE_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
    target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()

# corvane_add_qtest_variant(<test> <suffix> ENVIRONMENT <NAME=value...>
#                           [LABELS <labels...>] [TIMEOUT <seconds>])
#
# Runs the program of an existing corvane_add_qtest a second time as the
# test <test>_<suffix>, with extra environment (e.g. TZ=Asia/Shanghai for
# code that must not depend on the machine's time zone).
function(corvane_add_qtest_variant test suffix)
    if(NOT CORVANE_BUILD_TESTS OR NOT TARGET ${test})
        return()
    endif()
    cmake_parse_arguments(V "" "TIMEOUT" "ENVIRONMENT;LABELS" ${ARGN})
    if(NOT V_TIMEOUT)
        set(V_TIMEOUT 300)
    endif()
    set(name ${test}_${suffix})
    add_test(NAME ${name} COMMAND ${CORVANE_TEST_RUNNER} $<TARGET_FILE:${test}>)
    if("xvfb" IN_LIST V_LABELS)
        set(platform xcb)
    else()
        set(platform offscreen)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${V_TIMEOUT}
        LABELS "${V_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};CORVANE_TEST_NAME=${name};CORVANE_TEST_TIMEOUT=${V_TIMEOUT};LD_LIBRARY_PATH=${CORVANE_PROGRAM_DIR};${V_ENVIRONMENT}")
    if("xvfb" IN_LIST V_LABELS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x-display)
    endif()
endfunction()
