# Makes the Debian package of this build, unpacks it into a private root with
# dpkg-deb -x (as dpkg would install it, without touching the system) and
# checks what a user gets: bracklen /h runs and prints the help of the build's
# own program, the manual page and BRACKLEN.TXT are there and unchanged, and
# the Windows part (Tarrock.exe, bracklen.exe, the CRLF manual, the tarrock
# launcher) is there exactly when a finished Windows build was given.
#
#   cmake -DBUILD_DIR=<native build> -DWORK=<scratch folder> -DTOOL=<bracklen>
#         -DMANUAL=<docs/BRACKLEN.TXT> -DMAN_PAGE=<docs/bracklen.1>
#         -DDPKG_DEB=<dpkg-deb> -DGZIP=<gzip> [-DWINDOWS_BUILD_DIR=<dir>]
#         -P check_deb.cmake
# The environment variable BRACKLEN_EXPECT_WINDOWS_PROGRAMS=1 makes a missing
# Windows part an error (scripts/test-all.sh sets it once the Windows build is
# done).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/crlf.cmake")

set(problems "")
macro(problem text)
  string(APPEND problems "  - ${text}\n")
endmacro()
function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "check_deb: '${shown}' failed (${status}):\n${out}${err}")
  endif()
  set(run_out "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

run_checked("${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${WORK}/out")
set(cpack_log "${run_out}")
file(GLOB debs "${WORK}/out/*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "check_deb: expected one .deb in ${WORK}/out, found ${n}:\n${cpack_log}")
endif()

run_checked("${DPKG_DEB}" --field "${debs}" Package Architecture Depends)
if(NOT run_out MATCHES "Package: bracklen\n")
  problem("the package is not called bracklen:\n${run_out}")
endif()
if(NOT run_out MATCHES "Depends: [^\n]*libc6")
  problem("the package does not depend on libc6:\n${run_out}")
endif()

set(root "${WORK}/root")
run_checked("${DPKG_DEB}" -x "${debs}" "${root}")

# The program runs from where the package put it and prints the build's help.
execute_process(COMMAND "${root}/usr/bin/bracklen" /h WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE packaged_help)
execute_process(COMMAND "${TOOL}" /h OUTPUT_VARIABLE built_help)
if(NOT status EQUAL 0)
  problem("the packaged bracklen /h ended with status ${status}")
endif()
if(NOT packaged_help STREQUAL built_help OR NOT packaged_help MATCHES "BRACKLEN.TXT")
  problem("the packaged bracklen /h prints something else than the build's:\n${packaged_help}")
endif()

# The manual page, compressed, and the manual, both unchanged.
set(man_gz "${root}/usr/share/man/man1/bracklen.1.gz")
if(NOT EXISTS "${man_gz}")
  problem("no manual page at /usr/share/man/man1/bracklen.1.gz")
else()
  execute_process(COMMAND "${GZIP}" -dc "${man_gz}" OUTPUT_VARIABLE man RESULT_VARIABLE status)
  file(READ "${MAN_PAGE}" expected_man)
  if(NOT status EQUAL 0 OR NOT man STREQUAL expected_man)
    problem("the packaged manual page is not docs/bracklen.1")
  endif()
endif()
set(manual "${root}/usr/share/doc/bracklen/BRACKLEN.TXT")
if(NOT EXISTS "${manual}")
  problem("no manual at /usr/share/doc/bracklen/BRACKLEN.TXT")
else()
  file(SHA256 "${manual}" got)
  file(SHA256 "${MANUAL}" want)
  if(NOT got STREQUAL want)
    problem("the packaged BRACKLEN.TXT is not docs/BRACKLEN.TXT")
  endif()
endif()

# The Windows part.
set(windows "${root}/usr/share/bracklen/windows")
set(expect_windows FALSE)
if("$ENV{BRACKLEN_EXPECT_WINDOWS_PROGRAMS}" STREQUAL "1")
  set(expect_windows TRUE)
elseif(WINDOWS_BUILD_DIR AND EXISTS "${WINDOWS_BUILD_DIR}/windows-programs.cmake")
  include("${WINDOWS_BUILD_DIR}/windows-programs.cmake")
  if(EXISTS "${BRACKLEN_WINDOWS_BRACKLEN}" AND EXISTS "${BRACKLEN_WINDOWS_TARROCK}"
     AND EXISTS "${BRACKLEN_WINDOWS_MANUAL}")
    set(expect_windows TRUE)
  endif()
endif()

if(expect_windows)
  if(NOT EXISTS "${windows}")
    string(REGEX MATCH "Not installing the Windows programs[^\n]*\n[^\n]*\n[^\n]*" why "${cpack_log}")
    problem("the package has no Windows part, although a finished Windows build was expected:\n${why}")
  endif()
  foreach(name bracklen.exe Tarrock.exe)
    if(NOT EXISTS "${windows}/${name}")
      problem("no ${name} in /usr/share/bracklen/windows")
    else()
      file(READ "${windows}/${name}" magic LIMIT 2 HEX)
      if(NOT magic STREQUAL "4d5a")
        problem("/usr/share/bracklen/windows/${name} is no Windows program")
      endif()
    endif()
  endforeach()
  if(NOT EXISTS "${windows}/BRACKLEN.TXT")
    problem("no BRACKLEN.TXT in /usr/share/bracklen/windows")
  else()
    crlf_copy_of("${windows}/BRACKLEN.TXT" "${MANUAL}" crlf_ok)
    if(NOT crlf_ok)
      problem("/usr/share/bracklen/windows/BRACKLEN.TXT is not the manual with Windows line ends")
    endif()
  endif()
  set(launcher "${root}/usr/bin/tarrock")
  if(NOT EXISTS "${launcher}")
    problem("no tarrock launcher in /usr/bin")
  else()
    execute_process(COMMAND sh -n "${launcher}" RESULT_VARIABLE status)
    file(STRINGS "${launcher}" first LIMIT_COUNT 1)
    if(NOT status EQUAL 0 OR NOT first STREQUAL "#!/bin/sh")
      problem("/usr/bin/tarrock is no working shell script")
    endif()
    execute_process(COMMAND test -x "${launcher}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      problem("/usr/bin/tarrock is not executable")
    endif()
  endif()
  # The packaged Windows tool runs too, under the Windows build's Wine wrapper.
  if(WINDOWS_BUILD_DIR AND EXISTS "${WINDOWS_BUILD_DIR}/wine-run.sh" AND EXISTS "${windows}/bracklen.exe")
    execute_process(COMMAND "${WINDOWS_BUILD_DIR}/wine-run.sh" "${windows}/bracklen.exe" /h
                    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE windows_help)
    if(NOT status EQUAL 0 OR NOT windows_help STREQUAL built_help)
      problem("the packaged bracklen.exe /h (status ${status}) prints something else than bracklen /h:\n${windows_help}")
    endif()
  endif()
else()
  if(EXISTS "${windows}" OR EXISTS "${root}/usr/bin/tarrock")
    problem("the package holds a Windows part although no finished Windows build was given")
  endif()
  if(NOT cpack_log MATCHES "WITHOUT Tarrock.exe")
    problem("packaging without the Windows programs did not say so:\n${cpack_log}")
  endif()
  message(STATUS "check_deb: no Windows build given; checked the package without Tarrock.exe")
endif()

if(problems)
  message(FATAL_ERROR "check_deb: the Debian package is not right:\n${problems}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "check_deb: the Debian package installs and runs")
