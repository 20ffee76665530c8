#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it may not reach, and
# names each such file, line and include. The layers, lowest first:
#   contract   the binary contract and the failure family, headers only
#   analysis   portable rules about a loaded model (the index base), for host and tools
#   platform   the seams: shared allocator, file access, notices, FPU
#   ui         status messages and the two forms
#   loader     the mesh record, the reading rules, the PLOM loader
#   module     the DLL's exports
#   host       the host stand-in and its renderer: the contract, never the module's code
#   tools      the plom program, over the loader
#   python     the Python package: the loader, the tools' check and writer, the renderer
#   bench, fuzz, tests   anything
# A folder reaches itself and the folders listed for it below.
#   scripts/check-layers.sh [ROOT]     exit 0: calls point down only; 1: a violation
#   scripts/check-layers.sh --self-test   shows that an upward include is caught
set -euo pipefail

if [ "${1:-}" = --self-test ]; then
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/loader" "$tree/host"
  printf '#include "contract/Exceptions.h"\n#include "module/VEXO.h"\n' >"$tree/loader/a.cpp"
  printf '#include "loader/Deklarace.h"\n' >"$tree/host/b.h"
  if out=$("$0" "$tree" 2>&1); then
    echo "check-layers: an upward include went unnoticed" >&2
    exit 1
  fi
  grep -qF 'loader/a.cpp:2: error: loader/ includes "module/VEXO.h"' <<<"$out" &&
    grep -qF 'host/b.h:1: error: host/ includes "loader/Deklarace.h"' <<<"$out" &&
    [ "$(wc -l <<<"$out")" -eq 2 ] || { echo "check-layers: unexpected report:" >&2; echo "$out" >&2; exit 1; }
  echo "check-layers: both upward includes caught, nothing else"
  exit 0
fi

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A reaches=(
  [contract]=""
  [analysis]="contract"
  [platform]="contract"
  [ui]="contract platform"
  [loader]="contract platform ui"
  [module]="contract platform ui loader"
  [host]="contract analysis platform"
  [tools]="contract analysis platform ui loader"
  [python]="contract analysis platform ui loader host tools"
)

bad=0
for layer in "${!reaches[@]}"; do
  [ -d "$layer" ] || continue
  allowed=" $layer ${reaches[$layer]} "
  while IFS= read -r match; do
    # file:line:#include "path"
    file=${match%%:*}
    rest=${match#*:}
    line=${rest%%:*}
    include=$(sed -E 's/^[^"]*"([^"]+)".*/\1/' <<<"${rest#*:}")
    if [[ $include == */* ]]; then
      target=${include%%/*}
    else
      target=$layer  # beside the file itself
    fi
    if [[ $allowed != *" $target "* ]]; then
      echo "$file:$line: error: $layer/ includes \"$include\" of $target/, a layer it may not reach" >&2
      bad=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" \
             --include='*.h' --include='*.cpp' --include='*.c' --include='*.rc' || true)
done
exit $bad
