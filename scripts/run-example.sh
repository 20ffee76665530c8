#!/usr/bin/env bash
# The module's main job: builds the DLL and the host stand-in, then lets the
# host load the bundled example mesh through the module and print the model.
#   scripts/run-example.sh [vexohost arguments]   (default: run examples/square.plom)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh
cmake -S . -B build/win32 -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
cmake --build build/win32 -j "$(nproc)" --target PLOMLoader_module vexohost >/dev/null

source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start "$root/build/win32" own-display
[ $# -gt 0 ] || set -- run examples/square.plom
status=0
wine build/win32/host/vexohost.exe "$@" || status=$?
exit $status
