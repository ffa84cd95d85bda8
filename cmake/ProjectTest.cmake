# Test support shared by every folder: GoogleTest (Debian's package natively, built
# from Debian's googletest sources for the Windows build) and one helper that
# builds a test program and registers its cases with CTest.
if(NOT BRACKLEN_BUILD_TESTS)
  function(project_add_test)
  endfunction()
  return()
endif()

enable_testing()
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(PROJECT_GTEST_LIBS gtest gmock)
  set(PROJECT_GTEST_MAIN gtest_main)
else()
  find_package(GTest REQUIRED)
  set(PROJECT_GTEST_LIBS GTest::gtest GTest::gmock)
  set(PROJECT_GTEST_MAIN GTest::gtest_main)
endif()

# project_add_test(<name> SOURCES ... [LIBS ...] [NO_MAIN] [GUI])
#   NO_MAIN  the sources bring their own main()
#   GUI      the cases open windows: they need a display (DISPLAY, e.g. Xvfb,
#            under Wine) and run one at a time, so that no two of them fight
#            over the active window or the keyboard focus
function(project_add_test name)
  cmake_parse_arguments(T "NO_MAIN;GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${PROJECT_GTEST_LIBS})
  if(NOT T_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${PROJECT_GTEST_MAIN})
  endif()
  set(properties TIMEOUT 120)
  if(T_GUI)
    list(APPEND properties RESOURCE_LOCK gui_display LABELS gui)
  endif()
  # Cases are listed when CTest starts (PRE_TEST), not at build time, so that a
  # cross build lists them through CMAKE_CROSSCOMPILING_EMULATOR only when the
  # tests are actually run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()
