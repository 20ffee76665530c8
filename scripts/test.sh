#!/usr/bin/env bash
# Builds and runs every test: native (plain and sanitized), the fuzz target,
# and the Windows build under Wine. Ends with one line: N passed, N failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh

jobs=$(nproc)
log=build/test-logs
mkdir -p "$log"

configure_and_build() {  # name, cmake args...
  local name=$1; shift
  cmake -S . -B "build/$name" "$@" >"$log/$name-configure.txt" 2>&1 || { cat "$log/$name-configure.txt"; return 1; }
  cmake --build "build/$name" -j "$jobs" >"$log/$name-build.txt" 2>&1 || { tail -60 "$log/$name-build.txt"; return 1; }
}

# Each build runs in a process group of its own (job control), so that an
# interrupted run stops them all, compilers included.
builds=()
stop_builds() {
  local p
  for p in "${builds[@]}"; do kill -TERM -- "-$p" 2>/dev/null || true; done
  builds=()
}
trap stop_builds EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "== building"
set -m
configure_and_build native -DCMAKE_BUILD_TYPE=RelWithDebInfo &
builds+=($!)
configure_and_build asan -DCMAKE_BUILD_TYPE=Debug -DPLOM_SANITIZE=ON &
builds+=($!)
configure_and_build fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ &
builds+=($!)
configure_and_build win32 -DCMAKE_BUILD_TYPE=Release $(scripts/win32-toolchain-args.sh build/win32) &
builds+=($!)
set +m
status=0
for p in "${builds[@]}"; do wait "$p" || status=1; done
builds=()
[ $status -eq 0 ] || { echo "build failed"; exit 1; }

passed=0
failed=0
run_ctest() {  # name, extra ctest args...
  local name=$1; shift
  echo "== tests: $name"
  set +e
  (cd "build/$name" && ctest --output-on-failure "$@") 2>&1 | tee "$log/$name-ctest.txt"
  set -e
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log/$name-ctest.txt" | tail -1 || true)
  if [ -z "$line" ]; then
    # A build with no tests registered is no failure; a ctest that died is.
    grep -q 'No tests were found' "$log/$name-ctest.txt" || failed=$((failed + 1))
    return
  fi
  local total fail
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  fail=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + total - fail))
  failed=$((failed + fail))
}

run_ctest native -j "$jobs"
run_ctest asan -j "$jobs"
run_ctest fuzz

source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start "$root/build/win32"
run_ctest win32 -j "$jobs"

wine_session_stop
trap - EXIT

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
