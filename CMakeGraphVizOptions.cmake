# Options for `cmake --graphviz`: the project's own libraries and programs,
# no tests, benchmarks, fuzzers, Qt or system libraries, nor the precompiled
# header that every Qt target reuses (cmake/CorvanePrecompiled.cmake).
set(GRAPHVIZ_GRAPH_NAME "corvane")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS TRUE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^tst_" "^tests_" "^bench_" "^fuzz_" "_autogen$" "^Qt5::" "^corvane_pch$")
