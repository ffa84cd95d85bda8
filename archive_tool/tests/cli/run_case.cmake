# Runs the real bracklen program once and compares its output and exit status
# with the expected ones. Line ends are compared without the Windows \r.
#   cmake -DEMULATOR=<emulator or empty> -DTOOL=<bracklen> -DWORKDIR=<folder>
#         -DARGS=<;-separated arguments> -DEXPECTED=<file> -DSTATUS=<n> -P run_case.cmake
set(command ${TOOL} ${ARGS})
if(EMULATOR)
  set(command ${EMULATOR} ${command})
endif()
execute_process(COMMAND ${command} WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r" "" output "${output}")
file(READ "${EXPECTED}" expected)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${output}${errors}")
endif()
if(NOT output STREQUAL expected)
  file(WRITE "${EXPECTED}.actual" "${output}")
  message(FATAL_ERROR "output differs from ${EXPECTED} (written to ${EXPECTED}.actual):\n${output}")
endif()
if(errors)
  message(FATAL_ERROR "nothing may be printed on standard error:\n${errors}")
endif()
