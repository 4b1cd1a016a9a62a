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

# tavrin_tests(NAME SOURCES file... [DEPENDS target...])
# One GoogleTest executable, its cases registered with CTest.
function(tavrin_tests name)
  if(NOT TAVRIN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  # GoogleTest and the standard headers every test reads, parsed once per executable.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <expected>
    <optional> <filesystem> <functional> <map> <memory> <variant> <algorithm> <cmath>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TAVRIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tavrin_benchmark(NAME SOURCES file... [DEPENDS target...])
function(tavrin_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TAVRIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
