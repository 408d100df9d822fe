# Common compile settings for every Halvix target.
function(halvix_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(HALVIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A GoogleTest executable registered with CTest, one CTest entry per test case.
# Tests run headless: widgets draw on the offscreen platform.
function(halvix_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  halvix_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock halvix_testsupport)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 120)
endfunction()

# A logic library: Qt Core only, headers found from src/, and the shared
# precompiled header of the platform layer.
function(halvix_logic_library target)
  halvix_target_defaults(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(NOT target STREQUAL "halvix_platform")
    target_precompile_headers(${target} REUSE_FROM halvix_platform)
  endif()
endfunction()
