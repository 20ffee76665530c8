#!/usr/bin/env bash
# The module's main job: builds the DLL and the host stand-in, then lets the
# host load the bundled example mesh through the module and print the model.
#   scripts/run-example.sh [vexohost arguments]   (default: run examples/square.plom)
# File names are taken relative to the folder the script is called from.
# PLOM_SKIP_SETUP=1 skips the package check (scripts/setup.sh).
set -euo pipefail

# The user's file names, made absolute before the script changes folder.
absolute() { case $1 in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
args=("$@")
case ${args[0]:-} in
  run)
    i=1
    [ "${args[1]:-}" != --all ] || i=2
    [ ${#args[@]} -le $i ] || args[$i]=$(absolute "${args[$i]}") ;;
  render)
    [ ${#args[@]} -lt 2 ] || args[1]=$(absolute "${args[1]}")
    [ ${#args[@]} -lt 3 ] || args[2]=$(absolute "${args[2]}") ;;
  setup) [ ${#args[@]} -lt 3 ] || [ "${args[1]}" != --previous ] || args[2]=$(absolute "${args[2]}") ;;
esac

cd "$(dirname "$0")/.."
root=$PWD
[ "${PLOM_SKIP_SETUP:-0}" = 1 ] || scripts/setup.sh
toolchain=$(scripts/win32-toolchain-args.sh build/win32)
# Configure's notes are for builders of releases (the bug address): shown
# only when configuring fails.
mkdir -p build
cmake -S . -B build/win32 -DCMAKE_BUILD_TYPE=Release $toolchain >build/run-example-configure.txt 2>&1 ||
  { cat build/run-example-configure.txt >&2; exit 1; }
cmake --build build/win32 -j "$(nproc)" --target PLOMLoader_module vexohost >/dev/null

source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start "$root/build/win32" own-display
# Nobody sees a private display: the host stand-in answers the module's
# windows itself and prints them on standard error.
[ -z "$PLOM_XVFB_PID" ] || export PLOM_HEADLESS=1
[ ${#args[@]} -gt 0 ] || args=(run examples/square.plom)
# Wine's own notes are no news to the user; one is kept off the terminal:
# the file selection dialog's look at every drive makes Wine say that it
# may not read the label of the drive it maps to /, which looks like a
# failure and is none. Everything else on standard error goes through.
status=0
{ wine build/win32/bin/vexohost.exe "${args[@]}" 2>&1 1>&3 3>&- |
    sed -u '/^wine: Read access denied for device .*FS volume label and serial are not available/d' >&2; } 3>&1 ||
  status=$?
exit $status
