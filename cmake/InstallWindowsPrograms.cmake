# Part of `cmake --install` of the Linux build (see Packaging.cmake): installs
# the Windows build given in BRACKLEN_WINDOWS_BUILD_DIR through its own install
# rules (stripped, as in the Windows zip) and copies bracklen.exe, Tarrock.exe
# and BRACKLEN.TXT from there into share/bracklen/windows/, and the tarrock
# launcher into bin/. Without a finished Windows build it says so and installs
# neither.
#
# Set before this script runs: BRACKLEN_WINDOWS_BUILD_DIR (may be empty),
# BRACKLEN_TARROCK_LAUNCHER, BRACKLEN_INSTALL_BINDIR and
# BRACKLEN_INSTALL_WINDOWSDIR (relative to the install prefix), and
# BRACKLEN_STAGING_DIR (a scratch folder of the Linux build).

function(skip_windows_programs why)
  message(WARNING "Not installing the Windows programs (Tarrock.exe, bracklen.exe) "
                  "and the tarrock launcher: ${why}")
endfunction()

if(NOT BRACKLEN_WINDOWS_BUILD_DIR)
  message(STATUS "No Windows build given (BRACKLEN_WINDOWS_BUILD_DIR is empty): "
                 "installing without Tarrock.exe, bracklen.exe and the tarrock launcher")
  return()
endif()

set(manifest "${BRACKLEN_WINDOWS_BUILD_DIR}/windows-programs.cmake")
if(NOT EXISTS "${manifest}")
  skip_windows_programs("${BRACKLEN_WINDOWS_BUILD_DIR} is no configured windows build "
                        "(no windows-programs.cmake); run cmake --preset windows")
  return()
endif()
include("${manifest}")
if(BRACKLEN_WINDOWS_TARROCK STREQUAL "")
  skip_windows_programs("the Windows build in ${BRACKLEN_WINDOWS_BUILD_DIR} defines no Tarrock target")
  return()
endif()
foreach(file IN ITEMS "${BRACKLEN_WINDOWS_BRACKLEN}" "${BRACKLEN_WINDOWS_TARROCK}"
                      "${BRACKLEN_WINDOWS_MANUAL}")
  if(NOT EXISTS "${file}")
    skip_windows_programs("${file} has not been built; run cmake --build --preset windows")
    return()
  endif()
endforeach()

set(staging "${BRACKLEN_STAGING_DIR}")
file(REMOVE_RECURSE "${staging}")
# The DESTDIR of this install (CPack sets one) must not reach the inner one.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR
                        "${CMAKE_COMMAND}" --install "${BRACKLEN_WINDOWS_BUILD_DIR}"
                        --prefix "${staging}" --strip
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  skip_windows_programs("installing ${BRACKLEN_WINDOWS_BUILD_DIR} failed:\n${out}${err}")
  return()
endif()

set(programs "")
foreach(name bracklen.exe Tarrock.exe BRACKLEN.TXT)
  if(NOT EXISTS "${staging}/bin/${name}")
    skip_windows_programs("the Windows build installs no bin/${name}")
    return()
  endif()
  list(APPEND programs "${staging}/bin/${name}")
endforeach()

file(INSTALL ${programs} DESTINATION "${CMAKE_INSTALL_PREFIX}/${BRACKLEN_INSTALL_WINDOWSDIR}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${BRACKLEN_TARROCK_LAUNCHER}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${BRACKLEN_INSTALL_BINDIR}"
     RENAME tarrock
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
file(REMOVE_RECURSE "${staging}")
