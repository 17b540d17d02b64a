#!/usr/bin/env bash
# Every test of the project: builds the presets and runs their suites.
#   default  native build, unit and integration tests
#   x86      32-bit build (the host's record layout), natively (qemu-i386 only
#            where the kernel cannot run 32-bit programs)
#   asan     native build under AddressSanitizer + UndefinedBehaviorSanitizer
#   win32    what ships: the DLL's artifact checks, and under Wine the unit
#            suites, nuvhost.exe's runs, their parity with the Linux runs,
#            the DLL loaded with LoadLibrary and the zip's dry run
# Extra steps are scripts/test.d/*.sh: the coverage figures of src/, cards/,
# emulation/ and tools/ (coverage preset), the format check (.clang-format,
# .editorconfig), the fuzz smoke runs and the x86 memcheck.
# RIZUZ_PRESETS picks presets (default: all four, in this order: win32's
# parity tests compare with the default preset's nuvhost).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --modbus-card
source scripts/lib/platform.sh

if runs_32bit_natively; then
  echo "platform: 32-bit programs run natively (x86 tests, valgrind and Wine need no emulator)"
  wine_ok=1
else
  echo "platform: THIS KERNEL CANNOT RUN 32-BIT PROGRAMS: x86 tests under qemu-i386, WINDOWS PROGRAMS NOT RUN"
  wine_ok=0
fi

# The win32 build's Wine prefix lives in its build folder (a clean clone starts
# clean); its server is stopped however the run ends.
wine_prefix=$PWD/build/win32/wine-prefix
stop_wine() { [ -d "$wine_prefix" ] && WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

jobs=$(nproc)
presets=${RIZUZ_PRESETS:-"default x86 asan win32"}
summary=()
for preset in $presets; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  selection=()
  if [ "$preset" = win32 ] && [ $wine_ok -eq 0 ]; then
    echo "win32: SKIPPING EVERY WINDOWS PROGRAM (no native 32-bit support for Wine); only the artifact checks run"
    selection=(-R '^artifact\.')
  fi
  if [ "$preset" = win32 ] && [ $wine_ok -eq 1 ]; then
    echo "win32: Wine prefix $wine_prefix"
    cmake/wine/run.sh "$wine_prefix" wineboot </dev/null >/dev/null 2>&1  # made once, and its server up
  fi
  log=build/$preset/ctest-summary.log
  ctest --preset "$preset" -j "$jobs" "${selection[@]}" | tee "$log"
  total=$(sed -n 's/.*tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -1)
  summary+=("$preset: ${total:-0} tests")
  if [ "$preset" = win32 ] && [ $wine_ok -eq 1 ]; then
    count() { ctest --test-dir build/win32 -N -R "$1" | sed -n 's/^Total Tests: //p'; }
    runs=$(count '^nuvhost\.') parity=$(count '^parity\.') checks=$(count '^artifact\.') zip=$(count '^shipped\.')
    summary+=("win32 under Wine: $((total - runs - parity - checks - zip)) unit-test cases and corpus replays, $runs nuvhost.exe runs, $parity parity comparisons with Linux, $zip zip dry run; $checks artifact checks with objdump")
  fi
done

mkdir -p build
for step in scripts/test.d/*.sh; do
  [ -e "$step" ] || continue
  name=$(basename "$step" .sh)
  echo "=== $name ==="
  bash "$step" | tee "build/test-step-$name.log"
  # The format verdict and the coverage figures go into the summary too.
  while IFS= read -r line; do summary+=("$line"); done < <(grep -E '^(format|coverage)[: ]' "build/test-step-$name.log" || true)
done
echo "=== summary ==="
printf '%s\n' "${summary[@]}"
echo "=== all tests passed ==="
