#!/usr/bin/env bash
# One table of every request through NuvMain beside its floor (the same card
# call made directly plus a copy of the same bytes), for the three codes:
#   native  the default preset, Google Benchmark
#   x86     the 32-bit build, run natively, over the timing loop of bench/loop
#   dll     rizuz.dll with the soft card's CIF95DLL.dll, under Wine (win32 preset)
# and, for x86, callgrind's instructions per request. Every block case runs
# on each route of the block loops the processor has (plain, SSE2, SSSE3,
# AVX2: the route column), beside the one floor of the case. Times are the
# least of the repetitions, which run in random order so that a noisy
# neighbour spreads over all cases. Targets: every case on a vector route
# (and every other case) within 2x its floor, parse under 100 ns, on every
# target; the plain route's blocks are reported without a target.
#   BENCH_TARGETS      which of "native x86 dll" to run (default: all three)
#   BENCH_FILTER       regular expression of the cases to run (default: all)
#   BENCH_REPETITIONS  repetitions of each case (default 9)
#   BENCH_MIN_TIME     seconds each repetition runs at least (default 0.1)
# The JSON of each run and the counts are kept in build/bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
targets=${BENCH_TARGETS:-"native x86 dll"}
out=build/bench
mkdir -p "$out"
args=(--benchmark_filter="${BENCH_FILTER:-.}" --benchmark_repetitions="${BENCH_REPETITIONS:-9}"
      --benchmark_min_time="${BENCH_MIN_TIME:-0.1}" --benchmark_enable_random_interleaving=true
      --benchmark_out_format=json)

build() {  # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j 2 --target rizuz_bench >/dev/null
}

for target in $targets; do
  case $target in
    native)
      build default
      build/default/bench/rizuz_bench "${args[@]}" --benchmark_out="$out/native.json" >/dev/null 2>"$out/native.log" ;;
    x86)
      build x86
      build/x86/bench/rizuz_bench "${args[@]}" --benchmark_out="$out/x86.json" >/dev/null 2>"$out/x86.log"
      python3 bench/instruction_counts.py build/x86/bench/rizuz_bench --print >"$out/x86-instructions.tsv" ;;
    dll)
      build win32
      # The build's own Wine prefix and runner (the win32 preset's CTest uses
      # them too); the program's folder holds rizuz.dll, CIF95DLL.dll and
      # PALKIT.dll, where Windows looks first.
      (cd build/win32 && ./wine-run.sh rizuz_bench.exe "${args[@]}" --benchmark_out=bench.json >/dev/null 2>../bench/dll.log)
      mv build/win32/bench.json "$out/dll.json" ;;
    *) echo "bench.sh: unknown target '$target' (native, x86, dll)" >&2; exit 2 ;;
  esac
done

python3 - "$out" $targets <<'PY'
import json, os, sys

folder, targets = sys.argv[1], sys.argv[2:]
LABEL = {"native": "native", "x86": "x86", "dll": "DLL (Wine)"}
ROUTES = ["plain", "SSE2", "SSSE3", "AVX2"]  # the block loops' routes, each implying the ones before it

def load(target):
    data = json.load(open(os.path.join(folder, f"{target}.json")))
    times, errors = {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
        elif b.get("run_type", "iteration") == "iteration":
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
            times[name] = min(times.get(name, float("inf")), b["cpu_time"] * scale)
    return data.get("context", {}), times, errors

runs = {t: load(t) for t in targets}
counts = {}
if "x86" in targets:
    for line in open(os.path.join(folder, "x86-instructions.tsv")):
        case, _, value = line.rstrip("\n").rpartition("\t")
        counts[case] = float(value)

# A block case runs on every route as "<case> on <route>", beside the one floor "<case> [floor]".
def split(name):
    case, sep, route = name.rpartition(" on ")
    return (case, route) if sep and route in ROUTES else (name, "")

def target(case, route):
    if case.startswith("parse/"):
        return "< 100 ns", lambda ns, ratio: ns < 100
    if route == "plain":
        return "none", None  # measured for the record; the vector routes carry the target
    return "<= 2x", lambda ns, ratio: ratio <= 2

for t in targets:
    ctx = runs[t][0]
    print(f"# {LABEL[t]}: {ctx.get('library_build_type', '?')} "
          f"{'(' + ctx['clock'] + ')' if 'clock' in ctx else 'benchmark library (CPU time)'}, {ctx.get('date', '')}")
ORDER = ["parse/", "read/", "write/type", "write/bit", "block read", "block write", "raw", "diag"]
def order(name):
    case, route = split(name)
    group = next((i for i, prefix in enumerate(ORDER) if case.startswith(prefix)), len(ORDER))
    return (group, "swap+convert" in case, case, ROUTES.index(route) if route else -1)

names = set()
for _, times, errors in runs.values():
    names |= {n for n in list(times) + list(errors) if not n.endswith(" [floor]")}
head = f"| {'case':<38} | {'route':<5} |" + "".join(f" {LABEL[t]:>10} ns | floor | ratio |" for t in targets)
if counts:
    head += " x86 instr | floor instr |"
print(head + " target   | met |")
print("|" + "-" * 40 + "|-------|" + "--------------:|------:|------:|" * len(targets) +
      ("----------:|------------:|" if counts else "") + "----------|-----|")
missed = {t: 0 for t in targets}
measured = {t: 0 for t in targets}
for name in sorted(names, key=order):
    case, route = split(name)
    goal, met = target(case, route)
    row, marks = f"| {case:<38} | {route or '-':<5} |", []
    for t in targets:
        _, times, errors = runs[t]
        if name in errors or name not in times:
            row += f" {'error':>13} | {'':>5} | {'':>5} |"
            missed[t] += 1
            marks.append("NO")
            continue
        ns, floor = times[name], times.get(case + " [floor]")
        ratio = ns / floor if floor else float("nan")
        ok = met is None or met(ns, ratio)
        measured[t] += met is not None
        missed[t] += not ok
        marks.append("yes" if ok else "NO")
        row += f" {ns:>13.1f} | {floor:>5.1f} | {ratio:>5.2f} |"
    if counts:
        row += f" {counts.get(name, float('nan')):>9.0f} | {counts.get(case + ' [floor]', float('nan')):>11.0f} |"
    if met is None and all(m == "yes" for m in marks):
        mark = "-"
    else:
        mark = "yes" if all(m == "yes" for m in marks) else "NO (" + ", ".join(
            LABEL[t] for t, m in zip(targets, marks) if m != "yes") + ")"
    print(row + f" {goal:<8} | {mark} |")
print()
for t in targets:
    verdict = "every target met" if missed[t] == 0 else f"{missed[t]} case(s) miss their target or failed"
    print(f"{LABEL[t]}: {verdict} ({measured[t]} cases with a target; the plain route's blocks are reported only)")
PY
