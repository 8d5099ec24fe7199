# corvane_compile_alone(<files...>)
# Sources compiled on their own in unity builds (scripts/test builds each
# library's and each test executable's sources in batches): files whose
# file-scope names clash with another file of the same target, or whose
# macros must come before every header they include. Call it in the folder
# that adds the target.
function(corvane_compile_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
