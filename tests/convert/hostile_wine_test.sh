#!/usr/bin/env bash
# plom.exe convert under Wine on importers that crash, loop or take all the
# memory: each ends in one line and exit 2 within its ceiling, with no
# dialog (the run would hang on one), nothing written and no temporary left;
# a batch goes on to the next file.
#   hostile_wine_test.sh PLOM_EXE WORK_FOLDER
set -uo pipefail
exe=$1 work=$2
hostile=$(cd "$(dirname "$0")/hostile" && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failed=0
check() {  # file, options, reason
  local file=$1 options=$2 reason=$3 status err
  err=$(timeout 60 wine "$exe" convert "$(winepath -w "$hostile/$file")" never.plom $options 2>&1 >/dev/null | tr -d '\r')
  status=$?
  if [ $status -ne 2 ] || [ "$(wc -l <<<"$err")" -ne 1 ] || [[ "$err" != *": error: $reason"*"; the file may be damaged or hostile" ]] ||
      [ -n "$(ls -A)" ]; then
    echo "FAIL $file: exit $status, left: $(ls -A | tr '\n' ' ')"; echo "$err"
    failed=$((failed + 1))
  else
    echo "refused: $file: $err"
  fi
}
check endless-loop.ply "--max-seconds 2 --importer assimp" "the importer did not finish in 2 s"
check endless-memory.off "--max-memory 300" "the importer needed more than 300 MiB"
check crash.ply "--importer assimp" "the importer crashed (signal 11)"

# A batch: the crash does not stop the good file after it.
printf 'ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n' >good.ply
cp "$hostile/crash.ply" crash.ply
out=$(timeout 60 wine "$exe" convert crash.ply good.ply --to plom --importer assimp 2>/dev/null | tr -d '\r')
status=$?
if [ $status -ne 2 ] || [ ! -s good.plom ] || [ -e crash.plom ] || [[ "$out" != *"2 files: 1 written, 1 not written"* ]]; then
  echo "FAIL the batch: exit $status"; echo "$out"; ls -A
  failed=$((failed + 1))
else
  echo "batch: $(tail -1 <<<"$out")"
fi
cd / && rm -rf "$work"
echo "$failed failed"
[ "$failed" -eq 0 ]
