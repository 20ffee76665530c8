#!/usr/bin/env bash
# Draws the README's pictures into docs/ from the real forms and the real
# renderer: the two forms and the example square. They change in git when
# the forms or the drawing change. Builds the Windows programs first (into
# build/win32, as scripts/test.sh does) and runs them under Wine + Xvfb.
# A window left open cannot hold the run up: each program has two minutes.
# PLOM_SKIP_SETUP=1 skips the package check (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ "${PLOM_SKIP_SETUP:-0}" = 1 ] || scripts/setup.sh
log=build/test-logs
mkdir -p "$log"
cmake -S . -B build/win32 -DCMAKE_BUILD_TYPE=Release $(scripts/win32-toolchain-args.sh build/win32) \
  >"$log/pictures-configure.txt" 2>&1 || { cat "$log/pictures-configure.txt"; exit 1; }
cmake --build build/win32 -j "$(nproc)" --target form_pictures vexohost PLOMLoader_module >"$log/pictures-build.txt" 2>&1 ||
  { tail -60 "$log/pictures-build.txt"; exit 1; }

source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start "$root/build/win32"
if timeout 120 wine build/win32/bin/form_pictures.exe docs </dev/null >"$log/pictures.txt" 2>&1 &&
  timeout 120 wine build/win32/bin/vexohost.exe render examples/square.plom docs/square-render.png --size 640x480 --view top \
    </dev/null >>"$log/pictures.txt" 2>&1; then
  echo "docs/setup-dialog.png docs/bug-alert.png docs/square-render.png written"
else
  cat "$log/pictures.txt"
  exit 1
fi
