# Helpers every subsystem uses, so warnings, include roots and test registration stay alike.

set(ORRINVALE_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations)

# orrinvale_library(NAME SOURCES... [DEPS libs...]): one static library per subsystem. The repository root is an
# include directory of each target on its own and dependencies are PRIVATE, so nothing reaches a library's users
# behind their back: a target names every library it uses. scripts/checks/include-direction keeps the layering.
function(orrinvale_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORRINVALE_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# orrinvale_runtime_files(TARGET FILES...): a target making files the program opens at run time (fonts, patterns,
# databases, ornaments). The application executables depend on every such target (cmake/Runtime.cmake), so building
# one of them alone yields a program that has all its files; scripts/checks/runtime-inputs keeps this true.
function(orrinvale_runtime_files target)
  add_custom_target(${target} ALL DEPENDS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ORRINVALE_RUNTIME_TARGETS ${target})
endfunction()

# orrinvale_executable(NAME SOURCES... [DEPS libs...])
function(orrinvale_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORRINVALE_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# The compile settings of every test source. The code under test comes optimised from its libraries; the test
# sources themselves (GoogleTest's macros and case tables, mostly) compile in about half the time at the debugging
# optimisation level, which was a large share of a cold build, and the suite's run time does not notice. -pthread,
# which some tests' pkg-config dependencies bring, is on for all, since the shared precompiled header below is only
# valid for sources built with the same macros.
function(orrinvale_test_settings name)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ORRINVALE_WARNINGS} -pthread $<$<NOT:$<CONFIG:Debug>>:-Og>)
  target_compile_definitions(${name} PRIVATE
    ORRINVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORRINVALE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ORRINVALE_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# GoogleTest and the standard headers the tests use most, parsed once for all test binaries instead of once per test
# source. Made on the first test's use.
function(orrinvale_test_precompiled_header)
  if(TARGET orv_test_pch)
    return()
  endif()
  add_library(orv_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledTestHeaders.cpp)
  orrinvale_test_settings(orv_test_pch)
  target_link_libraries(orv_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(orv_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional> <span>
    <sstream> <stdexcept> <string> <string_view> <unordered_map> <vector>)
endfunction()

# orrinvale_test(NAME SOURCES... [DEPS libs...]): a GoogleTest binary whose cases CTest sees one by one.
function(orrinvale_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orrinvale_test_settings(${name})
  orrinvale_test_precompiled_header()
  target_precompile_headers(${name} REUSE_FROM orv_test_pch)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} orv_base GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# orrinvale_benchmark(NAME SOURCES... [DEPS libs...]): built, not run by CTest.
function(orrinvale_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORRINVALE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# orrinvale_fuzzer(NAME SOURCES... [DEPS libs...]): a libFuzzer target, only with clang and ORRINVALE_FUZZ.
function(orrinvale_fuzzer name)
  if(NOT ORRINVALE_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endfunction()

# orrinvale_library_part(NAME SOURCES... [DEPS libs...]): adds a sub-folder's sources to a subsystem's library,
# making the library on first use, so a new sub-folder joins with its own file and one add_subdirectory line.
function(orrinvale_library_part name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET ${name})
    add_library(${name} STATIC)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ORRINVALE_WARNINGS})
  endif()
  target_sources(${name} PRIVATE ${ARG_SOURCES})
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# orrinvale_embed_text(TARGET NAMESPACE SYMBOL FILE): builds the exact bytes of FILE (a path relative to the
# current source folder) into TARGET as `const std::string_view NAMESPACE::SYMBOL`, regenerated when the file
# changes. Fixed texts (seeds, style sheets, XML parts) live as resource files rather than string literals.
function(orrinvale_embed_text target namespace symbol file)
  set(input ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAMESPACE=${namespace} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
