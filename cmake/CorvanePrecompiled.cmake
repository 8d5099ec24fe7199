# Precompiled headers: the standard and Qt Core headers that nearly every
# file of the project includes, compiled once (target corvane_pch) and reused
# by every library, program and test that links Qt Core.
#
# One header serves all targets because GCC accepts a precompiled header when
# every macro defined while it was made is defined the same way in the user,
# and the user's other macros do not appear in it. corvane_pch therefore
# carries only the flags every Qt target has (the global ones, Qt Core's); the
# Qt module macros (QT_GUI_LIB, ...) of the users do not appear in these
# headers. Widget and test headers stay out: QtTest tests QT_GUI_LIB, and the
# larger header cost more to load than it saved in the files without widgets.
# A file for which the header does not fit is compiled without it (GCC warns,
# -Winvalid-pch), never wrongly.
option(CORVANE_PCH "Precompile the standard and Qt Core headers" ON)

set(CORVANE_PCH_HEADERS
    <algorithm> <atomic> <functional> <map> <memory> <mutex> <string> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
    <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QObject> <QPointer> <QSet>
    <QString> <QStringList> <QTemporaryDir> <QThread> <QTimer> <QVariant> <QVector>)

# Whether a target links Qt5::Core, directly or through the project's
# libraries.
function(corvane_links_qtcore target result)
    set(seen)
    set(queue ${target})
    set(found FALSE)
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL "Qt5::Core")
            set(found TRUE)
            break()
        endif()
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(imported ${current} IMPORTED)
        get_target_property(type ${current} TYPE)
        set(links)
        if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        foreach(link IN LISTS links)
            # $<LINK_ONLY:x> of a static library's private links.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(NOT link MATCHES "^\\$<")
                list(APPEND queue ${link})
            endif()
        endforeach()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

function(corvane_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        corvane_collect_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every C++ library, program and test that links Qt Core the shared
# header. Targets with flags of their own (the generator built without the
# sanitizers, the player library's hidden symbols, fuzz targets, Poco's
# users) keep none.
function(corvane_precompile_headers)
    if(NOT CORVANE_PCH)
        return()
    endif()
    add_library(corvane_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/CorvanePrecompiled.cpp)
    target_link_libraries(corvane_pch PRIVATE Qt5::Core)
    target_precompile_headers(corvane_pch PRIVATE ${CORVANE_PCH_HEADERS})

    get_property(globalOptions DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY COMPILE_OPTIONS)
    corvane_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$" OR target STREQUAL "corvane_pch")
            continue()
        endif()
        get_target_property(options ${target} COMPILE_OPTIONS)
        get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
        if(NOT "${options}" STREQUAL "${globalOptions}" OR visibility)
            continue()
        endif()
        # Poco's macros (_FILE_OFFSET_BITS, ...) change the system headers.
        get_target_property(links ${target} LINK_LIBRARIES)
        if("Poco::Foundation" IN_LIST links)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        set(hasC FALSE)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.c$")
                set(hasC TRUE)
            endif()
        endforeach()
        if(hasC)
            continue()
        endif()
        corvane_links_qtcore(${target} usesQt)
        if(usesQt)
            target_precompile_headers(${target} REUSE_FROM corvane_pch)
            # A test's own classes are moc'ed into the test's .cpp; its moc
            # file is all but empty and would only pay for loading the header.
            if(target MATCHES "^tst_")
                get_target_property(binaryDir ${target} BINARY_DIR)
                set_source_files_properties(${binaryDir}/${target}_autogen/mocs_compilation.cpp
                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
    endforeach()
endfunction()
