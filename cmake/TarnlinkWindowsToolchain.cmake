# SPDX-License-Identifier: Apache-2.0
# Cross-builds the Windows programs on Debian with MinGW-w64 (posix threads).
# scripts/build-windows.sh passes TARNLINK_WINDOWS_PREFIXES: the folders the
# cross-built Qt, hidapi and libpcap were installed into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARNLINK_WINDOWS_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNLINK_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNLINK_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNLINK_WINDOWS_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNLINK_WINDOWS_TRIPLE} ${TARNLINK_WINDOWS_PREFIXES})
set(CMAKE_PREFIX_PATH ${TARNLINK_WINDOWS_PREFIXES})
# Host programs (moc, rcc, lrelease) run here; libraries and headers are Windows ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine through this wrapper (CTest prefixes every command
# with it), finding the libraries' DLLs and the compiler's runtime.
set(tarnlink_dll_folders ${TARNLINK_WINDOWS_PREFIXES})
list(TRANSFORM tarnlink_dll_folders APPEND /bin)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE tarnlink_cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(tarnlink_cxx_runtime ${tarnlink_cxx_runtime} DIRECTORY)
list(APPEND tarnlink_dll_folders ${tarnlink_cxx_runtime} /usr/${TARNLINK_WINDOWS_TRIPLE}/lib)
list(JOIN tarnlink_dll_folders ":" tarnlink_dll_folders)
get_filename_component(tarnlink_source_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${tarnlink_source_root}/scripts/windows/wine-run.sh ${tarnlink_dll_folders})
