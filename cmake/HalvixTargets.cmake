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

# An end-to-end GoogleTest executable: it starts the real programs, so every
# test case (and the listing of them) runs under a dbus-run-session of its
# own, a private session bus for the station it starts.
function(halvix_add_e2e_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  halvix_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock halvix_testsupport halvix_livestation)
  add_dependencies(${name} halvix halvix-tncsim halvix-ctl)
  find_program(HALVIX_DBUS_RUN_SESSION dbus-run-session)
  if(NOT HALVIX_DBUS_RUN_SESSION)
    message(WARNING "dbus-run-session not found (Debian package dbus): ${name} is built but not run")
    return()
  endif()
  # Read by gtest_discover_tests for the listing and for each test's command.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${HALVIX_DBUS_RUN_SESSION};--")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 180)
endfunction()
