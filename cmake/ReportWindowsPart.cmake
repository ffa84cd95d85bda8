# CPack runs this after installing into its staging folder and before making
# the Debian package: it says plainly whether the package holds the Windows
# programs (see InstallWindowsPrograms.cmake), since the install step's own
# notes are shown only with cpack --verbose.
file(GLOB_RECURSE windows_part RELATIVE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/bracklen/windows/*")
if(windows_part)
  string(REPLACE ";" ", " listed "${windows_part}")
  message(STATUS "bracklen package: with the Windows programs (${listed})")
else()
  message(WARNING
    "bracklen package: WITHOUT Tarrock.exe, bracklen.exe and the tarrock launcher, "
    "because no finished Windows build was given. Build the windows preset and "
    "configure this build with -DBRACKLEN_WINDOWS_BUILD_DIR=<that build folder>.")
endif()
