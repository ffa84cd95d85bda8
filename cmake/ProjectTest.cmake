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
function(project_add_test name)
  cmake_parse_arguments(T "NO_MAIN;GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${PROJECT_GTEST_LIBS})
  if(NOT T_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${PROJECT_GTEST_MAIN})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
