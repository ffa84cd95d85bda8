# Cross build for 64-bit Windows with Debian's mingw-w64 compilers. Test programs
# run under Wine through a small wrapper script that is generated into the build
# folder (see wine-run.sh.in beside this file).
#
#   cmake --preset windows
#
# The -posix compilers are used on purpose: the default (win32 thread model)
# ones have no std::thread / std::mutex.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The toolchain file is read again for every try_compile project; the emulator
# is only wanted (and the wrapper only written) for the real build tree.
get_property(_mingw_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(_mingw_in_try_compile)
  return()
endif()

# Debian's wine64 package puts the 64-bit loader here; /usr/bin/wine is only a
# launcher script that may pick the 32-bit loader.
find_program(WINE64_PROGRAM NAMES wine64
             PATHS /usr/lib/wine NO_DEFAULT_PATH
             DOC "Wine loader for 64-bit Windows programs")
if(NOT WINE64_PROGRAM)
  find_program(WINE64_PROGRAM NAMES wine64 DOC "Wine loader for 64-bit Windows programs")
endif()
if(NOT WINE64_PROGRAM)
  message(FATAL_ERROR
    "wine64 was not found (looked for /usr/lib/wine/wine64 and wine64 on PATH).\n"
    "The Windows tests run under Wine. Install it with:\n"
    "  sudo apt-get install -y wine64\n"
    "or run scripts/setup-debian.sh.")
endif()

get_filename_component(_wine_dir "${WINE64_PROGRAM}" DIRECTORY)
find_program(WINESERVER_PROGRAM NAMES wineserver64 wineserver
             PATHS "${_wine_dir}" NO_DEFAULT_PATH
             DOC "Wine server belonging to WINE64_PROGRAM")
if(NOT WINESERVER_PROGRAM)
  message(FATAL_ERROR "wineserver was not found beside ${WINE64_PROGRAM}; is the wine64 package complete?")
endif()

# Wine re-creates an existing prefix when its wine.inf changes (a Wine
# upgrade); the wrapper notices that and does it up front, so that Wine's
# "configuration has been updated" notice never lands in a test's output.
find_file(WINE_INF_FILE wine.inf
          PATHS /usr/share/wine "${_wine_dir}/../../share/wine"
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "wine.inf of the Wine installation (optional)")
if(NOT WINE_INF_FILE)
  set(WINE_INF_FILE "")
endif()

find_program(FLOCK_PROGRAM NAMES flock DOC "flock(1) from util-linux")
if(NOT FLOCK_PROGRAM)
  message(FATAL_ERROR "flock (util-linux) was not found; it guards the one-time Wine prefix set-up.")
endif()

# The toolchain file is read before project(), so CMAKE_BINARY_DIR is already
# the top of the build tree here.
set(BRACKLEN_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(BRACKLEN_WINE_OUTPUT_DIR "${CMAKE_BINARY_DIR}/wine-output")
# How long (seconds) the Wine server stays up after its last program ended.
# Keeping it alive turns the ~0.7 s start of every test into a ~40 ms one.
set(BRACKLEN_WINESERVER_LINGER 20)
configure_file("${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in"
               "${CMAKE_BINARY_DIR}/wine-run.sh"
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")
