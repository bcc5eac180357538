# Helpers that keep each folder's CMakeLists short and uniform.

# quarrow_add_library(NAME [SEPARATE_SOURCES] SOURCES ... [DEPENDS ...])
# A static library named quarrow_<NAME>; the repository root is on the include path,
# so sources include one another as "core/dataset.h". Its sources are compiled
# eight to a unit when QUARROW_UNITY_BUILD is on, except with SEPARATE_SOURCES (the
# transforms, whose sources each name their options' keys alike).
function(quarrow_add_library name)
    cmake_parse_arguments(ARG "SEPARATE_SOURCES" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(quarrow_${name} STATIC ${ARG_SOURCES})
    target_include_directories(quarrow_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(quarrow_${name} PUBLIC ${ARG_DEPENDS})
    target_compile_options(quarrow_${name} PRIVATE -Wall -Wextra)
    if(QUARROW_UNITY_BUILD AND NOT ARG_SEPARATE_SOURCES)
        set_target_properties(quarrow_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    if(QUARROW_BUILD_FUZZ AND name IN_LIST QUARROW_FUZZED_LIBRARIES)
        target_compile_options(quarrow_${name} PRIVATE ${QUARROW_FUZZ_COMPILE_OPTIONS})
        quarrow_use_precompiled_headers(quarrow_${name} fuzzed)
    else()
        quarrow_use_precompiled_headers(quarrow_${name} library)
    endif()
endfunction()

# The test programs' own code is compiled without optimisation: it makes most of
# the build's objects and takes twice as long optimised, while what it tests, the
# libraries, stays optimised. The test programs' precompiled header is made with
# the same options, or GCC would not use it.
set(QUARROW_TEST_COMPILE_OPTIONS -Wall -Wextra -O0)

# Every test runs offscreen, in UTC and with the hash seed the program itself fixes,
# so hash-ordered results repeat.
set(QUARROW_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;QT_HASH_SEED=0;LC_ALL=C.UTF-8")

# quarrow_add_test(NAME SOURCES ... DEPENDS ... [GUI] [TIMEOUT seconds])
# A Qt Test executable registered with CTest, run in QUARROW_TEST_ENVIRONMENT.
function(quarrow_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_DEPENDS})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE Qt5::Widgets)
    endif()
    target_compile_options(${name} PRIVATE ${QUARROW_TEST_COMPILE_OPTIONS})
    quarrow_use_precompiled_headers(${name} test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${QUARROW_TEST_ENVIRONMENT}")
    # A test given more time is a long one: ctest starts it first (before it has
    # timings of its own), so that it does not run alone at the end.
    if(ARG_TIMEOUT GREATER 120)
        set_tests_properties(${name} PROPERTIES COST ${ARG_TIMEOUT})
    endif()
endfunction()

# quarrow_add_bench(NAME SOURCES ... DEPENDS ...)
# A benchmark executable, run by hand (never registered with CTest).
function(quarrow_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    quarrow_use_precompiled_headers(${name} library)
endfunction()

# quarrow_copy_help(TARGET)
# Copies the help pages (help/) into a "help" folder beside the target's
# executable, where the program looks for them, at every build of the target.
function(quarrow_copy_help target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/help" "$<TARGET_FILE_DIR:${target}>/help"
        VERBATIM)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUARROW_HELP_FILES})
endfunction()
