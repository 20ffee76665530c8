#!/usr/bin/env bash
# The "writing PLOM from a script" examples of docs/plom-format.md, taken
# from the page itself: the Python one run, the C one compiled and called
# with the same mesh; both files pass plom check and hold the same model.
#   script_examples_test.sh PLOM DOC C_COMPILER
set -euo pipefail
plom=$1 doc=$2 cc=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
block() { awk -v lang="$1" '$0 == "```" lang { on = 1; next } on && $0 == "```" { exit } on' "$doc"; }

block python >"$tmp/write.py"
block c >"$tmp/write.c"
[ -s "$tmp/write.py" ] && [ -s "$tmp/write.c" ] || fail "no python or c block in $doc"
cat >>"$tmp/write.c" <<'C'

int main(void)
{
    static const double v[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const int t[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return write_plom("tetrahedron.plom", "tetrahedron", 4, v, 4, t) == 0 ? 0 : 1;
}
C
mkdir "$tmp/py" "$tmp/c"
(cd "$tmp/py" && python3 ../write.py) || fail "the Python example"
"$cc" -std=c89 -pedantic -Wall -Werror -o "$tmp/write" "$tmp/write.c" || fail "the C example does not compile"
(cd "$tmp/c" && ../write) || fail "the C example"

for lang in py c; do
  out=$(cd "$tmp/$lang" && "$plom" check tetrahedron.plom 2>&1) || fail "plom check of the $lang file: $out"
  [ "$out" = "tetrahedron.plom: loads (code 0)" ] || fail "plom check of the $lang file: $out"
done
info_py=$(cd "$tmp/py" && "$plom" info --json tetrahedron.plom)
info_c=$(cd "$tmp/c" && "$plom" info --json tetrahedron.plom)
[ "$info_py" = "$info_c" ] || fail "the two files differ:
$info_py
$info_c"
grep -q '"vertices": 4, "triangles": 4' <<<"$info_py" || fail "plom info: $info_py"
echo "both examples write a tetrahedron that loads: $info_py"
