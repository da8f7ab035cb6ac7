# The label "slow" on every test of one executable, so that `ctest -LE slow` is the quick loop.
# ossiline_add_test discovers the tests when ctest runs (DISCOVERY_MODE PRE_TEST), so the label
# cannot be set at configure time: a script ctest reads after the discovery's own sets it, from the
# names that one leaves in <target>_TESTS. Call after ossiline_add_test(<target>).
function(ossiline_label_slow target)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_slow.cmake")
    file(WRITE "${script}"
"if(NOT DEFINED ${target}_TESTS)
    # Not built yet: the placeholder test that says so.
    set_tests_properties(${target}_NOT_BUILT PROPERTIES LABELS slow)
elseif(${target}_TESTS)
    set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS slow)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
