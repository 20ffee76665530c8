#!/usr/bin/env bash
# The bunny's strips, made by the native converter, load through the DLL
# (vexohost run) with result 0, with colour lines and with drawn colours.
#   strips_dll_test.sh NATIVE_PLOM VEXOHOST_EXE WORK_FOLDER
# Exit 77 (skipped) only when the mesh registry cannot be reached.
set -uo pipefail
plom=$1 vexohost=$2 work=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -x "$plom" ]; then
  echo "needs the native build's plom at $plom (cmake --build build/native first; scripts/test.sh builds it)" >&2
  exit 1
fi
cache=$(bash "$root/scripts/fetch-meshes.sh")
status=$?
[ $status -eq 3 ] && { echo "skipped: the mesh registry cannot be reached"; exit 77; }
[ $status -eq 0 ] || exit 1
mkdir -p "$work"
for colours in material drawn; do
  out="$work/bunny-strips-$colours.plom"
  "$plom" convert "$cache/bunny.ply" "$out" --strips --strip-colours "$colours" >"$work/convert-$colours.txt" || exit 1
  strips=$(sed -nE 's/.* ([0-9]+) strips,.*/\1/p' "$work/convert-$colours.txt")
  printed=$(wine "$vexohost" run "$out" 2>/dev/null | tr -d '\r') || { echo "vexohost run $out: the module returned nil"; exit 1; }
  expected="vertices: 1839  triangles: 3674  strips: $strips  normals: no"
  grep -qxF "$expected" <<<"$printed" || { echo "expected '$expected' in:"; head -8 <<<"$printed"; exit 1; }
  echo "$colours: loaded through the DLL, $strips strips"
done
