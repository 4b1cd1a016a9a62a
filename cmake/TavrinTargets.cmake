# Shared settings and helpers for every Tavrin target.

set(TAVRIN_WARNINGS -Wall -Wextra -Wpedantic)

if(TAVRIN_TSAN)
  # The threads of the mixer and the player under ThreadSanitizer, in a build tree of
  # their own: it cannot share one with AddressSanitizer.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(TAVRIN_SANITIZE)
  # GCC's undefined-behaviour checks leave out float-to-integer overflow, the commonest
  # fault of audio and drawing code, unless it is named.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# tavrin_library(NAME SOURCES file... [DEPENDS target...])
# A static library with its public headers in include/.
function(tavrin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# tavrin_tests(NAME SOURCES file... [DEPENDS target...] [SHARDS n])
# One GoogleTest executable, registered with CTest as n shards (4 unless given) that
# each run a share of its cases in one process: a sanitized process takes about a
# second to start, so one process per case would cost more than the tests.
function(tavrin_tests name)
  if(NOT TAVRIN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 4)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  # GoogleTest and the standard headers every test reads, parsed once per executable.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <expected>
    <optional> <filesystem> <functional> <map> <memory> <variant> <algorithm> <cmath>)
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# tavrin_benchmark(NAME SOURCES file... [DEPENDS target...])
function(tavrin_benchmark name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 4)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # Each benchmark file names its own helpers freely: the benchmarks are built
  # apart from CI, so one file to a unit costs nobody's wait.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
