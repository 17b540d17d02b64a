#!/usr/bin/env bash
# The 32-bit build under valgrind memcheck, natively: every unit suite, the
# replay of every fuzz corpus and a shortened soak (RIZUZ_SOAK_OPS, default
# 2000 operations per setting instead of 20000). Any memcheck error fails.
# Left out: the exhaustive float sweep (hours under valgrind; it is plain
# arithmetic, run natively in the default preset) and the zero-allocation
# proof (it replaces the allocator, which valgrind replaces too).
# Needs the x86 preset built (scripts/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/platform.sh
build=build/x86
if ! runs_32bit_natively; then
  echo "x86 memcheck: SKIPPED, THIS MACHINE CANNOT RUN 32-BIT PROGRAMS NATIVELY (valgrind does not run under qemu)"
  exit 0
fi
[ -d "$build/tests" ] || { echo "x86 memcheck: build the x86 preset first"; exit 1; }

export RIZUZ_SOAK_OPS=${RIZUZ_SOAK_OPS:-2000}
log=$build/memcheck
rm -rf "$log" && mkdir -p "$log"
passed=0 failed=0
run() {  # NAME COMMAND...
  local name=$1; shift
  if valgrind --tool=memcheck --error-exitcode=99 --leak-check=no --track-origins=yes -q "$@" \
       >"$log/$name.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "x86 memcheck: $name FAILED (log $log/$name.log)"
    grep -E "==[0-9]+==|FAILED|Failure" "$log/$name.log" | head -20
  fi
}

for suite in "$build"/tests/*/*_tests; do
  run "$(basename "$suite")" "$suite"
done
for replay in "$build"/tests/proof/fuzz_replay_*; do
  target=${replay##*/fuzz_replay_}
  run "fuzz_replay_$target" "$replay" "fuzz/corpus/$target"
done
echo "x86 memcheck: $((passed + failed)) programs under valgrind, soak at $RIZUZ_SOAK_OPS operations per setting"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
