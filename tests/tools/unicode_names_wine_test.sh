#!/usr/bin/env bash
# plom.exe under Wine checks, fixes and converts files in folders whose
# names the ANSI code page cannot spell (Cyrillic, Greek, CJK), given on the
# command line and through a wildcard, and a file of such a name too.
#   unicode_names_wine_test.sh PLOM_EXE EXAMPLES WORK_FOLDER
set -uo pipefail
exe=$1 examples=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failed=0
expect() {  # status, pattern of stdout, arguments...
  local want=$1 pattern=$2 out status
  shift 2
  out=$(wine "$exe" "$@" 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
  if [ "$status" -ne "$want" ] || ! grep -qE "$pattern" <<<"$out"; then
    echo "FAIL plom.exe $*: exit $status, expected $want and /$pattern/:"; echo "$out"
    failed=$((failed + 1))
  else
    echo "ok: plom.exe $*"
  fi
}
for folder in Модели Ωμέγα 模型; do
  mkdir "$folder"
  cp "$examples/square.plom" "$examples/cube-broken.plom" "$examples/cube-warnings.plom" "$folder/"
  cp "$examples/square.plom" "$folder/куб Würfel.plom"
  expect 0 'square.plom: loads \(code 0\)' check "$folder\\square.plom"
  expect 0 ': loads \(code 0\)' check "$folder\\куб Würfel.plom"
  expect 2 '4 files: 2 clean, 1 with warnings, 1 not loading' check -q "$folder\\*.plom"
  expect 1 'written to .*fixed.plom; loads \(code 0\) with 1 warning' fix "$folder\\cube-warnings.plom" -o "$folder\\fixed.plom"
  expect 0 'square.obj: ' convert "$folder\\square.plom" "$folder\\square.obj"
  expect 0 'back.plom: 11 vertices, 5 triangles' convert "$folder\\square.obj" "$folder\\back.plom"
  for made in fixed.plom square.obj square.mtl back.plom; do
    [ -s "$folder/$made" ] || { echo "FAIL: $folder/$made was not written"; failed=$((failed + 1)); }
  done
done
cd / && rm -rf "$work"
echo "$failed failed"
[ "$failed" -eq 0 ]
