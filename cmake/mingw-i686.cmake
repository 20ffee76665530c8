# Cross build for the 32-bit Windows target (mingw-w64), for every Windows
# from XP SP3 on. The win32 thread model: the posix one links winpthread,
# which imports KERNEL32 functions that XP lacks and takes a TLS slot it
# never frees. The API level 0x0501 keeps newer Windows functions from
# compiling; subsystem version 5.01 lets the XP loader accept the files.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER   i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER  i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

set(CMAKE_C_FLAGS_INIT   "-D_WIN32_WINNT=0x0501 -DWINVER=0x0501")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0501 -DWINVER=0x0501")
# The DLL shows windows (GUI subsystem); the programs are console programs.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--subsystem,windows:5.01")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--subsystem,windows:5.01")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-Wl,--subsystem,console:5.01")
