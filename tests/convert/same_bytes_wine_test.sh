#!/usr/bin/env bash
# plom.exe convert under Wine writes the native plom's bytes: real models of
# several formats (the Open Asset Import Library's own test models, from
# Debian's source package that the Windows build compiles, the scanned bunny,
# and the dragon when the mesh cache holds it; OBJ, PLY and STL by both
# readers) into PLOM, and the PLOM back to OBJ, PLY, STL, glTF and GLB; both
# programs run in folders of the same name, so that names written into the
# files agree.
#   same_bytes_wine_test.sh NATIVE_PLOM PLOM_EXE ASSIMP_SOURCE WORK_FOLDER
set -uo pipefail
native=$1 exe=$2 models=$3/test/models work=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -x "$native" ]; then
  echo "needs the native build's plom at $native (cmake --build build/native first; scripts/test.sh builds it)" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
inputs=(
  "$models/OBJ/spider.obj" "$models/OBJ/box.obj" "$models/OBJ/number_formats.obj"
  "$models/PLY/cube.ply" "$models/PLY/cube_binary.ply" "$models/PLY/Wuson.ply"
  "$models/STL/Spider_binary.stl" "$models/STL/Spider_ascii.stl"
  "$models/OFF/Wuson.off"
  "$models/glTF2/BoxTextured-glTF/BoxTextured.gltf" "$models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"
  "$models/FBX/box.fbx" "$models/Collada/duck.dae" "$models/3DS/fels.3ds"
)
cache=$(bash "$root/scripts/fetch-meshes.sh") && inputs+=("$cache/bunny.ply")
# The dragon too, when the mesh cache holds it (scripts/fetch-meshes.sh dragon).
[ -n "$cache" ] && [ -s "$cache/dragon.ply" ] && inputs+=("$cache/dragon.ply")

failed=0
# Runs one program's convert in its own copy of the same folder name.
convert_in() {  # side, program..., -- args...
  local side=$1; shift
  local program=()
  while [ "$1" != -- ]; do program+=("$1"); shift; done
  shift
  (cd "$work/$side/run" && "${program[@]}" convert "$@" >../out.txt 2>../err.txt)
  echo $? >"$work/$side/status"
}
same() {  # what
  local s
  for s in status out.txt; do
    if ! cmp -s "$work/native/$s" "$work/wine/$s"; then
      echo "FAIL $1: $s differs"; diff "$work/native/$s" <(tr -d '\r' <"$work/wine/$s") | head -5
      head -5 "$work/native/err.txt" "$work/wine/err.txt"
      failed=$((failed + 1))
      return
    fi
  done
  if ! diff -r "$work/native/run" "$work/wine/run" >/dev/null; then
    echo "FAIL $1: the files written differ"; diff -r "$work/native/run" "$work/wine/run" | head -5
    failed=$((failed + 1))
    return
  fi
  echo "same: $1"
}
# OBJ, PLY, STL, glTF and GLB by our own readers and again by the library's.
runs=()
for in in "${inputs[@]}"; do
  runs+=("$in|")
  case $in in *.obj|*.ply|*.stl|*.gltf|*.glb) runs+=("$in|--importer assimp") ;; esac
done
for run in "${runs[@]}"; do
  in=${run%%|*} options=${run#*|}
  [ -f "$in" ] || { echo "FAIL: $in is missing"; failed=$((failed + 1)); continue; }
  name="$(basename "$in")${options:+ $options}"
  for side in native wine; do rm -rf "$work/$side"; mkdir -p "$work/$side/run"; done
  # shellcheck disable=SC2086 # the options are words
  convert_in native "$native" -- "$in" model.plom $options
  # shellcheck disable=SC2086
  convert_in wine wine "$exe" -- "$(winepath -w "$in")" model.plom $options
  # Wine's console writes CRLF; the bytes of the files are what counts.
  tr -d '\r' <"$work/wine/out.txt" >"$work/wine/out.tmp" && mv "$work/wine/out.tmp" "$work/wine/out.txt"
  same "$name -> PLOM"
  [ -s "$work/native/run/model.plom" ] || continue
  for format in obj ply stl gltf glb; do
    for side in native wine; do
      mkdir -p "$work/$side/back"
      cp "$work/native/run/model.plom" "$work/$side/back/model.plom"
      rm -rf "$work/$side/run"; mv "$work/$side/back" "$work/$side/run"
    done
    convert_in native "$native" -- model.plom "model.$format"
    convert_in wine wine "$exe" -- model.plom "model.$format"
    tr -d '\r' <"$work/wine/out.txt" >"$work/wine/out.tmp" && mv "$work/wine/out.tmp" "$work/wine/out.txt"
    same "$name -> PLOM -> $format"
  done
done
rm -rf "$work"
echo "$failed differ"
[ "$failed" -eq 0 ]
