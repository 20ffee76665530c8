#!/usr/bin/env bash
# plom.exe convert under Wine reads only the input's folder and below, in
# every spelling Windows has for a name: a glTF buffer or an OBJ material
# library outside the folder is refused (one line, exit 2, nothing written)
# through "..", backslashes, drive letters, "\\?\" names and short (8.3)
# names; inside the folder any case or spelling reads, and
# --allow-outside-files reads the rest.
#   confined_wine_test.sh PLOM_EXE WORK_FOLDER
set -uo pipefail
exe=$1 work=$2
rm -rf "$work"
mkdir -p "$work/a long model folder/data" "$work/outside folder"
cd "$work" || exit 1
# A triangle of 32-bit floats: 0 0 0, 1 0 0, 0 1 0.
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x80\x3f\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x80\x3f\0\0\0\0' >triangle.bin
cp triangle.bin "outside folder/outside.bin"
cp triangle.bin "a long model folder/data/inside.bin"
printf 'newmtl a\nKd 1 0 0\n' >"outside folder/outside.mtl"
gltf() {  # uri, as JSON text
  printf '{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],'
  printf '"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":36,"uri":"%s"}],' "$1"
  printf '"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],'
  printf '"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,1]}]}'
}
json() { sed 's/\\/\\\\/g' <<<"$1"; }
model='a long model folder'
win_work=$(winepath -w "$PWD")
# A folder's short (8.3) name, as Wine's dir /x lists it.
short_name() { wine cmd /c dir /x 2>/dev/null | tr -d '\r' | awk -v long="$1" '$0 ~ "<DIR>" && substr($0, length($0) - length(long) + 1) == long { print $5 }'; }
short="$win_work\\$(short_name 'outside folder')"
failed=0
run() {  # expected status, input (relative to work), extra options
  local want=$1 in=$2 err status
  rm -f out.plom
  err=$(wine "$exe" convert "$win_work\\$in" out.plom $3 2>&1 >/dev/null | tr -d '\r')
  status=$?
  if [ "$want" = "not read" ]; then
    # Refused, or not found where the library looks: either way exit 2.
    if [ $status -ne 2 ] || [ -e out.plom ]; then
      echo "FAIL $in ($4): exit $status: $err"; failed=$((failed + 1)); return
    fi
  elif [ "$want" = refused ]; then
    if [ $status -ne 2 ] || [ -e out.plom ] || [[ "$err" != *"outside its folder, which is not read"* ]]; then
      echo "FAIL $in ($4): exit $status, not refused: $err"; failed=$((failed + 1)); return
    fi
  elif [ $status -ne 0 ] || [ ! -s out.plom ]; then
    echo "FAIL $in ($4): exit $status: $err"; failed=$((failed + 1)); return
  fi
  echo "$want: $4"
}
for uri in '../outside folder/outside.bin' '..\outside folder\outside.bin' "$win_work\\outside folder\\outside.bin" \
    "\\\\?\\$win_work\\outside folder\\outside.bin" 'data/../../outside folder/outside.bin'; do
  gltf "$(json "$uri")" >"$model/scene.gltf"
  run refused "$model\\scene.gltf" "" "buffer $uri"
done
# An absolute name with forward slashes the library looks for in the
# input's folder only, and a short name Wine does not open by that name.
for uri in "${win_work//\\//}/outside folder/outside.bin" "$short\\outside.bin"; do
  gltf "$(json "$uri")" >"$model/scene.gltf"
  run "not read" "$model\\scene.gltf" "" "buffer $uri"
done
printf 'mtllib ..\\outside folder\\outside.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n' >"$model/scene.obj"
run refused "$model\\scene.obj" "" "mtllib ..\\outside folder\\outside.mtl"
gltf "../outside folder/outside.bin" >"$model/scene.gltf"
run read "$model\\scene.gltf" --allow-outside-files "--allow-outside-files"
for uri in 'data/inside.bin' 'DATA\INSIDE.BIN' 'data/./../data/inside.bin'; do
  gltf "$(json "$uri")" >"$model/scene.gltf"
  run read "$model\\scene.gltf" "" "buffer $uri"
done
# The input named by its folder's short name: the folder is the same.
short_model="$win_work\\$(short_name "$model")"
gltf 'data/inside.bin' >"$model/scene.gltf"
err=$(wine "$exe" convert "$short_model\\scene.gltf" out.plom 2>&1 >/dev/null) && [ -s out.plom ] &&
  echo "read: through the short name $short_model" || { echo "FAIL short name $short_model: $err"; failed=$((failed + 1)); }
cd / && rm -rf "$work"
echo "$failed failed"
[ "$failed" -eq 0 ]
