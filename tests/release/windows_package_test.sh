#!/usr/bin/env bash
# What a Windows user unpacks: cpack writes the release ZIP, the debug ZIP
# and their checksums (the debug ZIP unpacks into the same folder, its
# files beside the binaries they describe); the ZIP holds exactly the release's files, nothing in
# it carries debug sections, and the DLL and plom.exe work from the
# unpacked folder under Wine (the host stand-in is put beside them, as a
# host would load the DLL from its modules' folder).
#   windows_package_test.sh BUILD_DIR VERSION OBJDUMP VEXOHOST_EXE EMULATOR
set -euo pipefail
build=$1 version=$2 objdump=$3 vexohost=$4 wine=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
name=PLOMLoader-$version-win32

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.txt" 2>&1 || { cat "$tmp/cpack.txt"; fail cpack; }
packages=$tmp/out
[ "$(cd "$packages" && LC_ALL=C ls -d ./*.zip ./*.sha256 | sed "s,^./,,")" = "$name-debug.zip
$name.sha256
$name.zip" ] || fail "packages: $(ls "$packages")"
(cd "$packages" && sha256sum -c --quiet "$name.sha256") || fail "checksums"
[ "$(wc -l <"$packages/$name.sha256")" -eq 2 ] || fail "the checksum list does not name both ZIPs"

expected="$name/LICENSE
$name/PLOMLoader_module.dll
$name/README-Windows.txt
$name/THIRD-PARTY-NOTICES
$name/docs/host-interface.md
$name/docs/plom-format.md
$name/examples/cube-broken.plom
$name/examples/cube-warnings.plom
$name/examples/square.plom
$name/plom.exe"
listed=$(unzip -Z1 "$packages/$name.zip" | grep -v '/$' | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "the release ZIP holds:
$listed"
listed=$(unzip -Z1 "$packages/$name-debug.zip" | grep -v '/$' | LC_ALL=C sort)
[ "$listed" = "$name/PLOMLoader_module.dll.debug
$name/plom.exe.debug" ] || fail "the debug ZIP holds:
$listed"

unzip -q "$packages/$name.zip" -d "$tmp/u"
unzip -q "$packages/$name-debug.zip" -d "$tmp/d"
dir=$tmp/u/$name
for binary in "$dir/PLOMLoader_module.dll" "$dir/plom.exe"; do
  ! "$objdump" -h "$binary" | grep -qE '\.z?debug' || fail "$(basename "$binary") carries debug sections"
  "$objdump" -h "$binary" | grep -q '\.gnu_debuglink' || fail "$(basename "$binary") names no debug file"
  "$objdump" -h "$tmp/d/$name/$(basename "$binary").debug" | grep -q '\.debug_info' ||
    fail "$(basename "$binary").debug holds no debug information"
done
# Texts for Notepad: CR LF line ends, and the read-me filled in.
for text in README-Windows.txt LICENSE THIRD-PARTY-NOTICES docs/plom-format.md; do
  ! grep -q $'[^\r]$' "$dir/$text" || fail "$text has lines without CR LF"
done
! grep -q '@PLOM_' "$dir/README-Windows.txt" || fail "README-Windows.txt has a placeholder left"
grep -q "Version $version\." "$dir/README-Windows.txt" || fail "README-Windows.txt names no version"
# Notepad does not wrap by default: the read-me fits 80 columns (CR aside).
wide=$(tr -d '\r' <"$dir/README-Windows.txt" | awk 'length($0) > 80 { print FNR ": " $0 }')
[ -z "$wide" ] || fail "README-Windows.txt has lines wider than 80 columns:
$wide"
cmp -s "$dir/examples/square.plom" "$(dirname "$0")/../../examples/square.plom" || fail "square.plom changed on its way"

# The unpacked binaries under Wine.
cp "$vexohost" "$dir/"
out=$("$wine" "$dir/vexohost.exe" run "$dir/examples/square.plom" 2>&1 | tr -d '\r') || fail "vexohost run: $out"
grep -q 'vertices: 4  triangles: 2  strips: 2  normals: yes' <<<"$out" || fail "vexohost run printed:
$out"
out=$("$wine" "$dir/vexohost.exe" list 2>&1 | tr -d '\r') || fail "vexohost list: $out"
grep -q 'display name "TriStrip Loader"' <<<"$out" || fail "vexohost list printed:
$out"
out=$("$wine" "$dir/plom.exe" --version 2>&1 | tr -d '\r')
case "$out" in "plom $version "*) ;; *) fail "plom.exe --version printed: $out" ;; esac
status=0
out=$(cd "$dir" && "$wine" plom.exe check examples/cube-broken.plom 2>&1 | tr -d '\r') || status=$?
[ $status -eq 2 ] || fail "plom.exe check of cube-broken.plom: exit $status"
grep -q '^examples/cube-broken.plom:17:1: error: File format error (code 21)' <<<"$out" ||
  fail "plom.exe check printed:
$out"
# The ZIP's plom.exe converts: the square to OBJ and back, on its own, and
# its notices name every library its converter links.
out=$(cd "$dir" && "$wine" plom.exe convert examples/square.plom square.obj 2>&1 &&
  "$wine" plom.exe convert square.obj square-again.plom 2>&1 | tr -d '\r') || fail "plom.exe convert: $out"
grep -q '^square-again.plom: 11 vertices, 5 triangles' <<<"$out" || fail "plom.exe convert printed:
$out"
rm -f "$dir/square.obj" "$dir/square.mtl" "$dir/square-again.plom"
for library in "Open Asset Import Library" meshoptimizer Clipper poly2tri Open3DGC OpenDDL-Parser pugixml RapidJSON \
    UTF8-CPP zlib minizip cgltf fast_float; do
  grep -q "^[0-9]*\. $library" "$dir/THIRD-PARTY-NOTICES" || fail "THIRD-PARTY-NOTICES names no $library"
done
echo "$name.zip, $name-debug.zip and $name.sha256 pass, unpacked"
