#!/usr/bin/env bash
# Runs the native plom program, building it first when needed:
#   scripts/plom.sh check FILE...     scripts/plom.sh info [--json] FILE
#   scripts/plom.sh fix FILE... (-o OUT | --in-place | --dry-run)
#   scripts/plom.sh convert IN OUT [options]
# Installs what is missing (scripts/setup.sh) and builds into build/native;
# the build's own messages go to build/plom-build.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=$root/build/native
mkdir -p "$root/build"
{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build "$build" -j 4 --target plom; } >"$root/build/plom-build.txt" 2>&1 ||
  { tail -40 "$root/build/plom-build.txt" >&2; exit 70; }
exec "$build/tools/plom/plom" "$@"
