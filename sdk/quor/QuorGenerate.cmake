# quor_generate(<target> LIBRARY <name> UMBRELLA <header> APPEND_FUNCTION <fn>
#               METATYPE_FUNCTION <fn> [IMPORTED_METATYPE_FUNCTION <fn>]
#               [IMPORTED_UMBRELLA <header>] [HELPERS <dir>]
#               TABLES <files...> [IMPORTS <files...>])
#
# Runs quorgen over the tables at build time and adds the generated sources
# (one per table file, compiled in parallel) to <target>. Only the tables are
# in the source tree; the output goes to <build>/generated/<name>/, which
# becomes a public include folder of <target>. IMPORTS are the tables of
# the libraries below (each in <library>/tables/), read for their names.
function(quor_generate target)
    cmake_parse_arguments(G "" "LIBRARY;UMBRELLA;APPEND_FUNCTION;METATYPE_FUNCTION;IMPORTED_METATYPE_FUNCTION;IMPORTED_UMBRELLA;HELPERS"
                          "TABLES;IMPORTS" ${ARGN})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${G_LIBRARY})
    set(sources ${out}/${G_LIBRARY}_registry.cpp ${out}/${G_LIBRARY}_metatypes.cpp)
    set(headers ${out}/${G_UMBRELLA}.h)
    foreach(table IN LISTS G_TABLES)
        get_filename_component(stem ${table} NAME_WE)
        list(APPEND sources ${out}/${G_LIBRARY}_${stem}.cpp)
        list(APPEND headers ${out}/${G_LIBRARY}_${stem}.h)
    endforeach()
    set(args --library ${G_LIBRARY} --out ${out} --umbrella ${G_UMBRELLA}
        --append-function ${G_APPEND_FUNCTION} --metatype-function ${G_METATYPE_FUNCTION})
    set(helpers)
    if(G_HELPERS)
        list(APPEND args --helpers ${G_HELPERS})
        file(GLOB helpers CONFIGURE_DEPENDS ${G_HELPERS}/*.inc)
        target_include_directories(${target} PUBLIC ${G_HELPERS})
    endif()
    if(G_IMPORTED_UMBRELLA)
        list(APPEND args --imported-umbrella ${G_IMPORTED_UMBRELLA})
    endif()
    if(G_IMPORTED_METATYPE_FUNCTION)
        list(APPEND args --imported-metatype-function ${G_IMPORTED_METATYPE_FUNCTION})
    endif()
    foreach(import IN LISTS G_IMPORTS)
        list(APPEND args --import ${import})
    endforeach()
    add_custom_command(
        OUTPUT ${sources} ${headers}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:quorgen> ${args} ${G_TABLES}
        DEPENDS quorgen ${G_TABLES} ${G_IMPORTS} ${helpers}
        COMMENT "Generating the ${G_LIBRARY} classes from their tables"
        VERBATIM)
    target_sources(${target} PRIVATE ${sources} ${headers})
    # Each generated file is large already: batched, they would make one
    # compile that everything else waits for.
    set_source_files_properties(${sources} ${headers} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON
        SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${target} PUBLIC ${out})
endfunction()
