# Shared part of the two MinGW-w64 toolchain files. The including file sets MORVANE_TRIPLE
# and MORVANE_WINE_ARCH before including this one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${MORVANE_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVANE_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${MORVANE_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Test binaries run under Wine, in the project's own prefix for this architecture.
get_filename_component(_morvane_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_morvane_top}/tools/wine-env;run;${MORVANE_WINE_ARCH}")
