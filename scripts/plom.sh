#!/usr/bin/env bash
# Runs the native plom program, building it first when needed:
#   scripts/plom.sh check FILE...     scripts/plom.sh info [--json] FILE
#   scripts/plom.sh fix FILE... (-o OUT | --in-place | --dry-run)
#   scripts/plom.sh convert IN OUT [options]
# A built program runs at once. The first call installs what the native
# tools need (scripts/setup.sh native-tools; PLOM_SKIP_SETUP=1 skips it) and
# builds into build/native; a later one builds again only when a source
# is newer than the program. The build's own messages go to
# build/plom-build.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/native
program=$build/tools/plom/plom
stamp=$build/plom-built.stamp  # when this script last built it

# A file plom is built from that is newer than the last build, if there is
# one (a few milliseconds).
newer_source() {
  (cd "$root" && find CMakeLists.txt cmake contract platform loader ui analysis tools -newer "$stamp" \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name CMakeLists.txt -o -name '*.cmake' \) -print -quit)
}

if [ ! -x "$program" ]; then
  [ "${PLOM_SKIP_SETUP:-0}" = 1 ] || "$root/scripts/setup.sh" native-tools
  echo "building plom (once)..." >&2
elif [ ! -f "$stamp" ]; then
  echo "bringing plom up to date (once)..." >&2  # built, but not by this script
elif [ -n "$(newer_source)" ]; then
  echo "building plom again (its sources changed)..." >&2
else
  exec "$program" "$@"
fi
mkdir -p "$root/build"
{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build "$build" -j 4 --target plom; } >"$root/build/plom-build.txt" 2>&1 ||
  { tail -40 "$root/build/plom-build.txt" >&2; exit 70; }
touch "$stamp"
exec "$program" "$@"
