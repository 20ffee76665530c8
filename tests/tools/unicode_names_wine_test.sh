#!/usr/bin/env bash
# plom.exe under Wine with folders and files whose names the ANSI code page
# cannot spell (Cyrillic, Greek, CJK): checked, fixed (in place with its
# backup, and to a new name), converted into PLOM under a new name and out
# to OBJ with its .mtl and glTF with its .bin, listed by wildcards and given
# alone as a dropped file; and plom.exe run from such a folder. Output to a pipe is UTF-8, so each printed name is
# compared, character for character, with the name the test gave.
#   unicode_names_wine_test.sh PLOM_EXE EXAMPLES WORK_FOLDER
set -uo pipefail
exe=$1 examples=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
# Wine reads the command line in the locale's characters: UTF-8 (its ANSI
# code page is then a Western system's, 1252).
export LC_ALL=C.UTF-8
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
# status, a line the output must hold exactly, arguments...
expect_line() {
  local want=$1 line=$2 out status
  shift 2
  out=$(wine "$exe" "$@" </dev/null 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
  if [ "$status" -ne "$want" ] || ! grep -qxF -- "$line" <<<"$out"; then
    fail "plom.exe $*: exit $status, expected $want and the line [$line]:"; echo "$out"
  else
    echo "ok: plom.exe $*"
  fi
}
# status, a text the output must hold, arguments...
expect_text() {
  local want=$1 text=$2 out status
  shift 2
  out=$(wine "$exe" "$@" </dev/null 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    fail "plom.exe $*: exit $status, expected $want and [$text]:"; echo "$out"
  else
    echo "ok: plom.exe $*"
  fi
}
made() { for f in "$@"; do [ -s "$f" ] || fail "$f was not written"; done; }

# folder | a model's name in it | a new name for a conversion's output
while IFS='|' read -r folder model new; do
  m="$folder\\$model"  # as a Windows user types it
  mkdir "$folder"
  cp "$examples/square.plom" "$folder/$model.plom"
  cp "$examples/cube-warnings.plom" "$folder/$model предупреждение.plom"
  cp "$examples/cube-warnings.plom" "$folder/$model 警告.plom"
  cp "$examples/cube-broken.plom" "$folder/$model Ω.plom"

  expect_line 0 "$m.plom: loads (code 0)" check "$m.plom"
  expect_text 0 "{\"file\": \"$folder\\\\$model.plom\", \"result\": 0" info --json "$m.plom"
  expect_line 2 "4 files: 1 clean, 2 with warnings, 1 not loading" check -q "$folder\\*.plom"
  expect_text 2 "$m Ω.plom:" check "$folder\\*Ω.plom"
  expect_line 64 "plom check: no file matches $folder\\*.nothing (see 'plom check --help')" check "$folder\\*.nothing"
  expect_text 2 "$folder\\нет $model.plom" check "$folder\\нет $model.plom"

  # In place, the original kept beside it; and to a new name.
  before=$(cksum <"$folder/$model предупреждение.plom")
  expect_text 1 "$m предупреждение.plom.orig" fix --in-place "$m предупреждение.plom"
  made "$folder/$model предупреждение.plom.orig"
  [ "$(cksum <"$folder/$model предупреждение.plom.orig")" = "$before" ] || fail "$folder: the backup is not the original"
  [ "$(cksum <"$folder/$model предупреждение.plom")" != "$before" ] || fail "$folder: the file was not fixed in place"
  expect_text 1 "written to $folder\\$new.plom" fix "$m 警告.plom" -o "$folder\\$new.plom"
  made "$folder/$new.plom"

  # Out of PLOM with the files beside, named after the output, and back in.
  expect_text 0 "$m.obj: " convert "$m.plom" "$m.obj"
  made "$folder/$model.obj" "$folder/$model.mtl"
  grep -qxF "mtllib $model.mtl" <(tr -d '\r' <"$folder/$model.obj") || fail "$folder/$model.obj does not name its .mtl"
  expect_text 0 "$m.gltf: " convert "$m.plom" "$m.gltf"
  made "$folder/$model.gltf" "$folder/$model.bin"
  grep -qF "\"uri\":\"$model.bin\"" <(tr -d ' \r\n' <"$folder/$model.gltf") || fail "$folder/$model.gltf does not name its .bin"
  expect_line 0 "$folder\\$new Ω.plom: 11 vertices, 5 triangles, 0 strips, normals: yes, indices from 0" \
    convert "$m.obj" "$folder\\$new Ω.plom"
  made "$folder/$new Ω.plom"
  expect_line 0 "name:          \"$model.obj\"" info "$folder\\$new Ω.plom"
  expect_text 0 "$folder\\$new 模.plom: " convert "$m.gltf" "$folder\\$new 模.plom"
  made "$folder/$new 模.plom"

  # A model given alone, as when dropped on plom.exe: its PLOM beside it.
  rm "$folder/$model.plom"
  expect_text 0 "$m.plom: " "$m.obj"
  made "$folder/$model.plom"
  expect_text 2 "$m.plom exists and is not replaced" "$m.obj"
done <<'EOF'
Модели|куб|новый
Größe Ω|Würfel|Ωμέγα
模型|立方体|新模型
EOF

# plom.exe itself in such a folder starts its import child by that name.
mkdir "Программа Ω"
cp "$exe" "Программа Ω/plom.exe"
cp "Модели/куб.obj" "Программа Ω/куб.obj"
exe="Программа Ω/plom.exe" expect_line 0 "Программа Ω\\новый.plom: 11 vertices, 5 triangles, 0 strips, normals: yes, indices from 0" \
  convert "Программа Ω\\куб.obj" "Программа Ω\\новый.plom"

# A model's texts: UTF-8 as they are, any other in the ANSI code page (as the
# host shows them), never as \xNN escapes.
sed 's/^\(name *= \)square/\1Würfel Ωμέγα/' "$examples/square.plom" >utf8-name.plom
sed 's/^\(name *= \)square/\1W\xfcrfel \xa7 1/' "$examples/square.plom" >ansi-name.plom
expect_line 0 'name:          "Würfel Ωμέγα"' info utf8-name.plom
expect_line 0 'name:          "Würfel § 1"' info ansi-name.plom

cd / && rm -rf "$work"
echo "$failed failed"
[ "$failed" -eq 0 ]
