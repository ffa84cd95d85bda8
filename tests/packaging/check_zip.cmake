# Makes the Windows zip of this build, unpacks it into a scratch folder and
# checks it: one folder holding exactly bracklen.exe, Tarrock.exe and
# BRACKLEN.TXT (the manual with Windows line ends), and the packaged
# bracklen.exe /h, run through the Wine wrapper, prints the build's help.
#
#   cmake -DBUILD_DIR=<windows build> -DWORK=<scratch folder> -DTOOL=<bracklen.exe>
#         -DEMULATOR=<wine wrapper> -DMANUAL=<docs/BRACKLEN.TXT> -DHAS_TARROCK=<0 or 1>
#         -P check_zip.cmake

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/crlf.cmake")

set(problems "")
macro(problem text)
  string(APPEND problems "  - ${text}\n")
endmacro()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/unpacked")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake" -G ZIP -B "${WORK}/out"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check_zip: cpack failed (${status}):\n${out}${err}")
endif()
file(GLOB zips "${WORK}/out/*.zip")
list(LENGTH zips n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "check_zip: expected one zip in ${WORK}/out, found ${n}:\n${out}")
endif()
get_filename_component(zip_name "${zips}" NAME)
string(REGEX REPLACE "\\.zip$" "" zip_name "${zip_name}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zips}" WORKING_DIRECTORY "${WORK}/unpacked"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check_zip: ${zips} does not unpack")
endif()

file(GLOB_RECURSE entries RELATIVE "${WORK}/unpacked" "${WORK}/unpacked/*")
list(SORT entries)
set(expected "${zip_name}/BRACKLEN.TXT" "${zip_name}/Tarrock.exe" "${zip_name}/bracklen.exe")
if(NOT HAS_TARROCK)
  problem("this Windows build defines no Tarrock target, so the zip cannot hold Tarrock.exe")
endif()
list(SORT expected)
if(NOT entries STREQUAL expected)
  string(REPLACE ";" " " got "${entries}")
  string(REPLACE ";" " " want "${expected}")
  problem("the zip holds [${got}], expected [${want}]")
endif()

set(folder "${WORK}/unpacked/${zip_name}")
if(EXISTS "${folder}/BRACKLEN.TXT")
  crlf_copy_of("${folder}/BRACKLEN.TXT" "${MANUAL}" crlf_ok)
  if(NOT crlf_ok)
    problem("BRACKLEN.TXT in the zip is not the manual with Windows line ends")
  endif()
endif()

if(EXISTS "${folder}/bracklen.exe")
  execute_process(COMMAND "${EMULATOR}" "${folder}/bracklen.exe" /h WORKING_DIRECTORY "${folder}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE packaged_help)
  execute_process(COMMAND "${EMULATOR}" "${TOOL}" /h OUTPUT_VARIABLE built_help)
  if(NOT status EQUAL 0 OR NOT packaged_help STREQUAL built_help OR NOT packaged_help MATCHES "BRACKLEN.TXT")
    problem("the packaged bracklen.exe /h (status ${status}) prints something else than the build's:\n${packaged_help}")
  endif()
endif()

if(problems)
  message(FATAL_ERROR "check_zip: the Windows zip is not right:\n${problems}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "check_zip: ${zip_name}.zip is complete")
