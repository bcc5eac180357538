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
    quarrow_moc_test(${name})
    add_test(NAME ${name} COMMAND ${name})
    # A test function that hangs is ended by Qt Test's own watchdog at half the
    # program's time: the log then names the function and shows every thread's
    # stack, where ctest's limit would end the program without saying where it stood.
    math(EXPR function_timeout_ms "${ARG_TIMEOUT} * 500")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${QUARROW_TEST_ENVIRONMENT};QTEST_FUNCTION_TIMEOUT=${function_timeout_ms}")
    # A test given more time is a long one: ctest starts it first (before it has
    # timings of its own), so that it does not run alone at the end.
    if(ARG_TIMEOUT GREATER 120)
        set_tests_properties(${name} PROPERTIES COST ${ARG_TIMEOUT})
    endif()
endfunction()

# quarrow_add_program_test(NAME ...): quarrow_add_test for a test that runs the
# quarrow program itself, which it finds through QUARROW_EXECUTABLE.
function(quarrow_add_program_test name)
    quarrow_add_test(${name} ${ARGN})
    target_compile_definitions(${name} PRIVATE QUARROW_EXECUTABLE="$<TARGET_FILE:quarrow>")
    add_dependencies(${name} quarrow)
endfunction()

# quarrow_moc_test(TARGET)
# Runs moc for a test program in place of AUTOMOC, which runs the compiler for its
# predefined macros and then has moc follow every include of each source through
# Qt's headers, and compiles a file of its own: a sixth of a clean build's time.
# Here moc reads each tst_*.cpp alone, with no include folders and no predefined
# macros, into <target>_moc/tst_x.moc, which the source includes. Its output is
# AUTOMOC's as long as no test class hangs on a macro of Qt's or the compiler's
# (an #ifdef Q_OS_LINUX around slots would leave them out). Call it once the
# target's sources and libraries are given.
function(quarrow_moc_test target)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(moc_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc")
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        get_filename_component(name "${source}" NAME_WE)
        if(name MATCHES "^tst_" AND source MATCHES "\\.cpp$")
            quarrow_run_moc("${path}" "${moc_dir}/${name}.moc" "${name}.cpp for ${target}")
            target_sources(${target} PRIVATE "${moc_dir}/${name}.moc")
        elseif(source MATCHES "\\.h$")
            # Looked at when configuring: a header that gains a Q_OBJECT class needs
            # cmake run again (until then the test fails to link, missing its vtable).
            file(STRINGS "${path}" declares_meta REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)")
            if(declares_meta)
                quarrow_moc_test_header(${target} "${path}" ${libraries})
            endif()
        endif()
    endforeach()
    target_include_directories(${target} PRIVATE "${moc_dir}")
endfunction()

# quarrow_run_moc(INPUT OUTPUT DESCRIPTION)
# moc on INPUT alone, run again when INPUT changes; never when a file it includes does.
function(quarrow_run_moc input output description)
    get_filename_component(output_dir "${output}" DIRECTORY)
    file(MAKE_DIRECTORY "${output_dir}")
    add_custom_command(OUTPUT "${output}"
        COMMAND Qt5::moc -o "${output}" "${input}"
        DEPENDS "${input}" "$<TARGET_FILE:Qt5::moc>"
        COMMENT "Running moc on ${description}"
        VERBATIM)
endfunction()

# quarrow_moc_test_header(TARGET HEADER LIBRARIES...)
# A test header with a Q_OBJECT class (a fixture several tests share) is moc'ed and
# compiled once, into a small library that every test given the header links. It
# builds with the libraries of the first such test, which includes the header too.
function(quarrow_moc_test_header target header)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${header}")
    string(MAKE_C_IDENTIFIER "moc_${relative}" library)
    if(NOT TARGET ${library})
        get_filename_component(name "${header}" NAME_WE)
        set(moc "${CMAKE_CURRENT_BINARY_DIR}/${library}/moc_${name}.cpp")
        quarrow_run_moc("${header}" "${moc}" "${relative}")
        add_library(${library} STATIC "${moc}")
        set_target_properties(${library} PROPERTIES AUTOMOC OFF)
        target_link_libraries(${library} PRIVATE ${ARGN})
        target_compile_options(${library} PRIVATE ${QUARROW_TEST_COMPILE_OPTIONS})
        quarrow_use_precompiled_headers(${library} test)
    endif()
    target_link_libraries(${target} PRIVATE ${library})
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
