# Extracts the program's translatable messages into .ts files: every .cpp,
# .h and .ui file of the source tree except tests, the platform stand-ins,
# the test harness, the upgrade tool (a program of its own that loads no
# translation) and build folders.
#
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<source root> -DTS_FILES=<a.ts;b.ts>
#         [-DLIST_FILE=<path>] -P lupdate.cmake
#
# Existing .ts files are updated in place; messages no longer in the sources
# are dropped.
foreach(var LUPDATE SOURCE_DIR TS_FILES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "lupdate.cmake needs -D${var}=...")
    endif()
endforeach()
if(NOT DEFINED LIST_FILE)
    set(LIST_FILE ${CMAKE_CURRENT_BINARY_DIR}/corvane-lupdate-sources.lst)
endif()

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.ui)
list(FILTER sources EXCLUDE REGEX "(^|/)tests/|^sdk/|^testsupport/|^upgrade/|^build[^/]*/|^\\.")
list(SORT sources)
list(TRANSFORM sources PREPEND "${SOURCE_DIR}/")
list(JOIN sources "\n" text)
file(WRITE ${LIST_FILE} "${text}\n")

execute_process(COMMAND ${LUPDATE} -silent -no-obsolete -locations none @${LIST_FILE} -ts ${TS_FILES}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${status}")
endif()
