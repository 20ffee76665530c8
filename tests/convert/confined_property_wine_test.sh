#!/usr/bin/env bash
# The promise of plom.exe convert's confined reads, over references made at
# random from the pieces of Windows names (".." and ".", folders in either
# case and with a trailing dot, short names, drive letters, "\\?\", "file:",
# both separators): a glTF buffer outside the input's folder is never read.
# The buffer outside holds other numbers than the one inside, so a
# conversion that read it would show them.
#   confined_property_wine_test.sh PLOM_EXE WORK_FOLDER [CASES]
set -uo pipefail
exe=$1 work=$2 cases=${3:-150}
rm -rf "$work"
mkdir -p "$work/model/data" "$work/outside"
cd "$work" || exit 1
# Triangles of 32-bit floats: 0 0 0, 1 0 0, 0 1 0 inside; 0 0 0, 7 0 0, 0 7 0 outside.
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x80\x3f\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x80\x3f\0\0\0\0' >model/data/inside.bin
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xe0\x40\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xe0\x40\0\0\0\0' >outside/outside.bin
cp model/data/inside.bin model/inside.bin
win_work=$(winepath -w "$PWD")
short_outside=$(wine cmd /c dir /x 2>/dev/null | tr -d '\r' | awk '$0 ~ "<DIR>" && $NF == "outside" { print $5 }')
folders=(.. .. .. . data DATA Data. model MODEL outside OUTSIDE "$short_outside" '' 'Z:' '\\?\Z:' 'file:'
         'file:///Z:' '%2e%2e' "${win_work#Z:}")
files=(inside.bin INSIDE.BIN inside.bin. outside.bin OUTSIDE.BIN)
RANDOM=26
read_outside=0 read_inside=0 refused=0
for ((i = 0; i < cases; ++i)); do
  uri=""
  [ $((RANDOM % 4)) -eq 0 ] && uri="$win_work"
  for ((k = 0; k < RANDOM % 4; ++k)); do
    separator='/'
    [ $((RANDOM % 2)) -eq 0 ] && separator='\'
    uri="${uri:+$uri$separator}${folders[RANDOM % ${#folders[@]}]}"
  done
  uri="${uri:+$uri/}${files[RANDOM % ${#files[@]}]}"
  json=$(sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$uri")
  printf '{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":36,"uri":"%s"}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[7,7,0]}]}' \
    "$json" >model/scene.gltf
  rm -f out.plom
  if wine "$exe" convert "$win_work\\model\\scene.gltf" out.plom >/dev/null 2>&1; then
    if grep -q '^7 0 0' out.plom; then
      echo "FAIL: read outside the folder through the buffer '$uri'"
      read_outside=$((read_outside + 1))
    else
      read_inside=$((read_inside + 1))
    fi
  else
    refused=$((refused + 1))
  fi
done
# The check itself: the numbers outside show where the buffer outside is read.
printf '{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":36,"uri":"../outside/outside.bin"}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[7,7,0]}]}' >model/scene.gltf
wine "$exe" convert "$win_work\\model\\scene.gltf" out.plom --allow-outside-files >/dev/null 2>&1 && grep -q '^7 0 0' out.plom ||
  { echo "FAIL: the buffer outside, allowed, does not show"; read_outside=$((read_outside + 1)); }
cd / && rm -rf "$work"
echo "$cases references: $read_inside read inside the folder, $refused not read, $read_outside read outside"
[ "$read_outside" -eq 0 ] && [ "$read_inside" -gt 0 ]
