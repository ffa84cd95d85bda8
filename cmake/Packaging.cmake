# Install rules for the documentation and the programs, and the packages that
# CPack makes from them:
#
#   Linux (native preset), `cpack -G DEB`: a Debian package `bracklen` with
#     /usr/bin/bracklen
#     /usr/share/man/man1/bracklen.1.gz
#     /usr/share/doc/bracklen/BRACKLEN.TXT
#   and, when the Windows build is known (BRACKLEN_WINDOWS_BUILD_DIR),
#     /usr/share/bracklen/windows/{bracklen.exe,Tarrock.exe,BRACKLEN.TXT}
#     /usr/bin/tarrock             runs Tarrock.exe under Wine in the current
#                                  folder (the game's folder)
#
#   Windows (windows preset), `cpack -G ZIP`: bracklen-<version>-win64.zip
#   with one folder holding bracklen.exe, Tarrock.exe and BRACKLEN.TXT (with
#   Windows line ends), ready to be copied into the game's folder.
#
# The Debian package takes the Windows programs from a finished Windows build:
#   cmake --preset native -DBRACKLEN_WINDOWS_BUILD_DIR=$PWD/build/windows
# That build writes windows-programs.cmake, which names its two programs. When
# the variable is empty, or the folder has no such file or programs, the
# package is made without the Windows part and the install step says so.

set(BRACKLEN_DOCS_DIR "${PROJECT_SOURCE_DIR}/docs")
set(BRACKLEN_MANUAL "${BRACKLEN_DOCS_DIR}/BRACKLEN.TXT")
set(BRACKLEN_MAN_PAGE "${BRACKLEN_DOCS_DIR}/bracklen.1")
set(BRACKLEN_PACKAGE_VERSION "${PROJECT_VERSION}")

# The manual with Windows line ends, for the Windows programs' folder.
set(BRACKLEN_MANUAL_CRLF "${CMAKE_BINARY_DIR}/docs/crlf/BRACKLEN.TXT")
add_custom_command(
  OUTPUT "${BRACKLEN_MANUAL_CRLF}"
  COMMAND "${CMAKE_COMMAND}" "-DINPUT=${BRACKLEN_MANUAL}" "-DOUTPUT=${BRACKLEN_MANUAL_CRLF}"
          -P "${PROJECT_SOURCE_DIR}/cmake/ToCrlf.cmake"
  DEPENDS "${BRACKLEN_MANUAL}" "${PROJECT_SOURCE_DIR}/cmake/ToCrlf.cmake"
  COMMENT "Writing BRACKLEN.TXT with Windows line ends"
  VERBATIM)

set(BRACKLEN_DOC_OUTPUTS "${BRACKLEN_MANUAL_CRLF}")

if(WIN32)
  # ---- Windows: the programs and the manual side by side --------------------
  add_custom_target(bracklen_docs ALL DEPENDS ${BRACKLEN_DOC_OUTPUTS})

  # bracklen's own rule puts it into bin/; the installer and the manual go
  # beside it, so that `cmake --install` gives one folder to copy into the
  # game's folder.
  if(TARGET Tarrock)
    install(TARGETS Tarrock RUNTIME DESTINATION bin)
  endif()
  install(FILES "${BRACKLEN_MANUAL_CRLF}" DESTINATION bin)

  # Tells a Linux build where this build's programs are (see above).
  set(_programs "set(BRACKLEN_WINDOWS_BRACKLEN \"$<TARGET_FILE:bracklen>\")\n")
  if(TARGET Tarrock)
    string(APPEND _programs "set(BRACKLEN_WINDOWS_TARROCK \"$<TARGET_FILE:Tarrock>\")\n")
  else()
    string(APPEND _programs "set(BRACKLEN_WINDOWS_TARROCK \"\")\n")
  endif()
  string(APPEND _programs "set(BRACKLEN_WINDOWS_MANUAL \"${BRACKLEN_MANUAL_CRLF}\")\n")
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/windows-programs.cmake" CONTENT "${_programs}")

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The zip holds the three files directly in its one folder, not in bin/.
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/FlattenZip.cmake")
else()
  # ---- Linux: the native tool, its manual page and the manual ---------------
  include(GNUInstallDirs)

  set(BRACKLEN_MAN_PAGE_GZ "${CMAKE_BINARY_DIR}/docs/bracklen.1.gz")
  find_program(GZIP_PROGRAM gzip DOC "gzip, for the compressed manual page")
  if(GZIP_PROGRAM)
    add_custom_command(
      OUTPUT "${BRACKLEN_MAN_PAGE_GZ}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/docs"
      # -n: no name or time stamp, so the same page gives the same bytes.
      COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" "${GZIP_PROGRAM}" "${BRACKLEN_MAN_PAGE}"
              "${BRACKLEN_MAN_PAGE_GZ}"
      DEPENDS "${BRACKLEN_MAN_PAGE}"
      COMMENT "Compressing the manual page"
      VERBATIM)
    list(APPEND BRACKLEN_DOC_OUTPUTS "${BRACKLEN_MAN_PAGE_GZ}")
    set(_man_page "${BRACKLEN_MAN_PAGE_GZ}")
  else()
    message(STATUS "gzip not found: the manual page is installed uncompressed")
    set(_man_page "${BRACKLEN_MAN_PAGE}")
  endif()
  add_custom_target(bracklen_docs ALL DEPENDS ${BRACKLEN_DOC_OUTPUTS})

  install(FILES "${_man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${BRACKLEN_MANUAL}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/bracklen")

  set(BRACKLEN_WINDOWS_BUILD_DIR "" CACHE PATH
      "A finished windows-preset build folder whose Tarrock.exe and bracklen.exe go into the Debian package (empty: none)")
  if(BRACKLEN_WINDOWS_BUILD_DIR)
    if(EXISTS "${BRACKLEN_WINDOWS_BUILD_DIR}/windows-programs.cmake")
      message(STATUS "Packaging: Windows programs from ${BRACKLEN_WINDOWS_BUILD_DIR}")
    else()
      message(WARNING
        "BRACKLEN_WINDOWS_BUILD_DIR is ${BRACKLEN_WINDOWS_BUILD_DIR}, but it holds no "
        "windows-programs.cmake (yet). Configure and build the windows preset there "
        "(cmake --preset windows && cmake --build --preset windows), or the Debian "
        "package will lack Tarrock.exe, bracklen.exe and the tarrock launcher.")
    endif()
  else()
    message(STATUS "Packaging: no BRACKLEN_WINDOWS_BUILD_DIR; the Debian package will hold "
                   "only the Linux tool and its manuals")
  endif()
  # Checked when installing, since the Windows build may be finished after
  # this one was configured.
  install(CODE "set(BRACKLEN_WINDOWS_BUILD_DIR \"${BRACKLEN_WINDOWS_BUILD_DIR}\")
set(BRACKLEN_TARROCK_LAUNCHER \"${PROJECT_SOURCE_DIR}/cmake/tarrock-launcher.sh\")
set(BRACKLEN_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(BRACKLEN_INSTALL_WINDOWSDIR \"${CMAKE_INSTALL_DATADIR}/bracklen/windows\")
set(BRACKLEN_STAGING_DIR \"${CMAKE_BINARY_DIR}/windows-programs-staging\")")
  install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/InstallWindowsPrograms.cmake")

  set(CPACK_GENERATOR DEB)
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/ReportWindowsPart.cmake")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps DOC "dpkg-shlibdeps, for the package's Depends")
  if(DPKG_SHLIBDEPS_PROGRAM)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    # What the native build of Debian 12 links against.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  endif()
  # Only the tarrock launcher needs Wine.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine, wine64")
endif()

set(CPACK_PACKAGE_NAME bracklen)
set(CPACK_PACKAGE_VERSION "${BRACKLEN_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "bracklen developers")
set(CPACK_PACKAGE_CONTACT "bracklen developers <bracklen@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Age of Empires II DRS archive tool and modpack installer")
set(CPACK_PACKAGE_DESCRIPTION
    "bracklen lists, extracts, adds, replaces and deletes the members of the DRS archives of Age of Empires II. The package also carries the Windows programs bracklen.exe and Tarrock.exe, the modpack installer, with a launcher that runs the installer under Wine.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "bracklen lists, extracts, adds, replaces and deletes the members of the DRS
archives of Age of Empires II, and creates new archives from member files.

The package also carries the Windows programs bracklen.exe and Tarrock.exe
(the modpack installer) with a launcher, tarrock, that runs the installer
under Wine in a game folder.")
set(CPACK_PACKAGE_FILE_NAME "bracklen-${BRACKLEN_PACKAGE_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
if(WIN32)
  set(CPACK_PACKAGE_FILE_NAME "bracklen-${BRACKLEN_PACKAGE_VERSION}-win64")
endif()
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(BRACKLEN_BUILD_TESTS)
  add_subdirectory("${PROJECT_SOURCE_DIR}/tests/packaging" "${CMAKE_BINARY_DIR}/tests/packaging")
endif()
