#!/usr/bin/env bash
# Prints the cmake arguments that pick the cross toolchain for a build
# folder. The toolchain file is read only when a folder is first configured:
# a folder made with the other thread model's compiler (before the build
# moved to the one Windows XP can load) starts anew, and a folder already
# set up is not given the file again (cmake would warn it went unused).
#   scripts/win32-toolchain-args.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
cache="$build/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER_AR:FILEPATH=.*-win32$' "$cache"; then
  echo "$build was configured with another compiler: configuring it anew" >&2
  rm -rf "$cache" "$build/CMakeFiles"
fi
[ -f "$cache" ] || echo "-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake"
