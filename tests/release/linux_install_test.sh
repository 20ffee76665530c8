#!/usr/bin/env bash
# What a Linux user installs: cmake --install into a fresh prefix, and the
# .deb, unpacked: plom runs from there, its man page reads, the docs are
# in place, the Python package plom works from there with the interpreter it
# was built for, and the package names the libraries plom needs.
#   linux_install_test.sh BUILD_DIR VERSION [PYTHON PYTHON_DIR]
set -euo pipefail
build=$1 version=$2 python=${3:-} python_dir=${4:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# plom from PREFIX/bin: its version, a check of an installed example, its page.
check_tree() {  # root of an installed tree (bin/, share/)
  local root=$1
  case "$("$root/bin/plom" --version)" in "plom $version "*) ;; *) fail "$root/bin/plom --version" ;; esac
  "$root/bin/plom" check "$root/share/doc/plom-tools/examples/square.plom" >/dev/null ||
    fail "$root/bin/plom check of the installed square.plom"
  [ -f "$root/share/doc/plom-tools/plom-format.md" ] || fail "no plom-format.md in $root"
  [ -f "$root/share/doc/plom-tools/THIRD-PARTY-NOTICES" ] || fail "no THIRD-PARTY-NOTICES in $root"
  # What Debian's policy asks of every package's doc folder and man page.
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/share/doc/plom-tools/copyright" || fail "no machine-readable copyright in $root"
  gzip -t "$root/share/doc/plom-tools/changelog.gz" || fail "no changelog.gz in $root"
  gzip -t "$root/share/man/man1/plom.1.gz" || fail "the man page is not compressed in $root"
  local page
  page=$(MANPAGER=cat MANWIDTH=100 man -l "$root/share/man/man1/plom.1.gz" 2>&1) || fail "man -l: $page"
  local want
  for want in "plom - check, describe and convert PLOM mesh files" "plom check" "plom info" "plom convert" \
              "usage: plom convert IN OUT" "EXAMPLES" "SEE ALSO"; do
    grep -qF -- "$want" <<<"$page" || fail "the man page lacks \"$want\":
$page"
  done
  # The footer names the program and its version, and nothing runs into the date.
  grep -qE "^plom $version +[A-Z][a-z]+ [0-9]{4} +PLOM\(1\)\$" <<<"$page" || fail "the man page's footer:
$(tail -1 <<<"$page")"
  [ -z "$python" ] || check_python "$root"
}

# The installed package, not the build tree's: read, write, check, meshio.
check_python() {  # root of an installed tree
  local root=$1 out
  [ -f "$root/$python_dir/plom/__init__.py" ] || fail "no plom package in $root/$python_dir"
  out=$(cd "$tmp" && env -u PYTHONPATH PYTHONPATH="$root/$python_dir" PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import sys, plom, plom.meshio, meshio
root, version, out = sys.argv[1:]
assert plom.__file__.startswith(root), plom.__file__
assert plom.__version__ == version, plom.__version__
mesh = plom.read(root + "/share/doc/plom-tools/examples/square.plom")
plom.write(out, mesh)
assert plom.check(out) == [] and meshio.read(out).points.shape == (4, 3)
print(plom.__file__)
' "$root" "$version" "$tmp/written.plom" 2>&1) || fail "the installed Python package in $root: $out"
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
check_tree "$tmp/prefix"

cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.txt" 2>&1 || { cat "$tmp/cpack.txt"; fail cpack; }
deb=$(ls "$tmp"/deb/plom-tools_"$version"_*.deb)
(cd "$tmp/deb" && sha256sum -c --quiet ./*.sha256) || fail "checksums"
[ "$(dpkg-deb -f "$deb" Package)" = plom-tools ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libassimp libmeshoptimizer libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
dpkg-deb -x "$deb" "$tmp/x"
check_tree "$tmp/x/usr"
! objdump -h "$tmp/x/usr/bin/plom" | grep -q '\.debug_' || fail "the packaged plom carries debug sections"
# lintian, where it is installed, finds no error in the package. Its scratch
# files, some of which it leaves, go into the test's folder.
if command -v lintian >/dev/null; then
  mkdir "$tmp/lintian"
  lint=$(TMPDIR="$tmp/lintian" lintian --fail-on error "$deb" 2>&1) || fail "lintian: $lint"
fi
echo "installed tree and $(basename "$deb") (Depends: $depends) pass"
