#!/usr/bin/env bash
# Line and branch coverage of the driver (src/), the soft card (cards/), the
# host emulation (emulation/) and nuvhost (tools/) by the native test suites: the coverage preset
# (unoptimised, gcov counters) built and its tests run, then the figures.
# No threshold: the figures are for reading (docs/reliability.md quotes them).
# Left out: the exhaustive float test (its conversions are the unit tests'
# too, and unoptimised it would take minutes) and the checks of the shipped
# binaries (a binary with gcov counters exports more than NuvMain).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/coverage

cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$(nproc)" >/dev/null
find "$build" -name '*.gcda' -delete  # counts of this run only
ctest --preset coverage -j "$(nproc)" >"$build/ctest-coverage.log" || { tail -40 "$build/ctest-coverage.log"; exit 1; }
grep 'tests passed' "$build/ctest-coverage.log"

# Branches the compiler adds for exceptions are left out: nothing here throws on purpose.
gcovr --root . --object-directory "$build" --filter 'src/' --filter 'cards/' --filter 'emulation/' --filter 'tools/' --exclude-throw-branches \
      --exclude-directories "$build/CMakeFiles" --json-summary "$build/coverage-summary.json" \
      >"$build/gcovr.log" 2>&1 || { cat "$build/gcovr.log"; exit 1; }
python3 - "$build/coverage-summary.json" <<'PY'
import json, sys
summary = json.load(open(sys.argv[1]))
totals = {}
for f in summary["files"]:
    top = f["filename"].split("/")[0] + "/"
    t = totals.setdefault(top, [0, 0, 0, 0])
    t[0] += f["line_covered"]; t[1] += f["line_total"]; t[2] += f["branch_covered"]; t[3] += f["branch_total"]
for top in ("src/", "cards/", "emulation/", "tools/"):
    lc, lt, bc, bt = totals.get(top, [0, 0, 0, 0])
    pct = lambda a, b: 100.0 * a / b if b else 0.0
    print(f"coverage {top:10} lines {pct(lc, lt):5.1f}% ({lc}/{lt}), branches {pct(bc, bt):5.1f}% ({bc}/{bt})")
PY
