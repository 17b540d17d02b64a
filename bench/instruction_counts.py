#!/usr/bin/env python3
"""Instructions per request of the x86 build, counted by callgrind.

Runs the x86 benchmark program (bench/rizuz_bench.cpp over the timing loop)
under valgrind's callgrind with --count_instructions: every case, driver
requests and floors alike, runs a fixed number of times between a zero and a
dump of callgrind's counters, so a count is exact and the same on every run.

  instruction_counts.py PROGRAM --print           counts as "case<TAB>instructions" lines
  instruction_counts.py PROGRAM --check BASELINE  fails when a request grew more than 20%
  instruction_counts.py PROGRAM --update BASELINE writes the baseline (commit it with the reason)

The baseline, bench/instruction_counts.txt, moves only with a commit that says why.
"""
import os
import re
import subprocess
import sys
import tempfile

ITERATIONS = 16
GROWTH_ALLOWED = 1.20


def count(program):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--dump-line=no",
             program, "--count_instructions", f"--count_iterations={ITERATIONS}"],
            capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"instruction_counts: {program} under callgrind failed ({run.returncode}):\n{run.stderr[-2000:]}")
        counts = {}
        for name in os.listdir(folder):
            if not re.fullmatch(r"callgrind\.out\.\d+", name):
                continue
            case, total = None, None
            with open(os.path.join(folder, name)) as dump:
                for line in dump:
                    if line.startswith("desc: Trigger: Client Request: "):
                        case = line[len("desc: Trigger: Client Request: "):].rstrip("\n")
                    elif line.startswith("summary: "):
                        total = int(line.split()[1])
            if case is not None and total is not None:
                counts[case] = total / ITERATIONS
        if not counts:
            sys.exit("instruction_counts: callgrind wrote no counts (is the program built with valgrind/callgrind.h?)")
        return counts


def read_baseline(path):
    baseline = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            case, _, value = line.rpartition("\t")
            if not case:
                sys.exit(f"{path}:{number}: expected 'case<TAB>instructions'")
            baseline[case] = float(value)
    return baseline


def main():
    if len(sys.argv) < 3 or sys.argv[2] not in ("--print", "--check", "--update"):
        sys.exit(__doc__)
    program, mode = sys.argv[1], sys.argv[2]
    counts = count(program)
    if mode == "--print":
        for case, value in counts.items():
            print(f"{case}\t{value:.1f}")
        return 0
    path = sys.argv[3]
    counts = {case: value for case, value in counts.items() if not case.endswith(" [floor]")}  # the driver's requests
    if mode == "--update":
        with open(path, "w") as f:
            f.write("# Instructions per request of the x86 build (callgrind, bench/instruction_counts.py).\n"
                    "# A request may grow by at most 20% over these before the test fails; change this\n"
                    "# file only in a commit that says why the count moved.\n")
            for case in sorted(counts):
                f.write(f"{case}\t{counts[case]:.1f}\n")
        print(f"{path}: {len(counts)} counts written")
        return 0
    baseline = read_baseline(path)
    grown, missing = [], []
    for case, allowed in sorted(baseline.items()):
        if case not in counts:
            missing.append(case)
        elif counts[case] > allowed * GROWTH_ALLOWED:
            grown.append(f"  {case}: {counts[case]:.1f} instructions, baseline {allowed:.1f} (+{(counts[case] / allowed - 1) * 100:.0f}%)")
    new = sorted(set(counts) - set(baseline))
    if new:
        print("not in the baseline yet (bench/instruction_counts.py --update):\n  " + "\n  ".join(new))
    if missing:
        print("in the baseline but no longer counted:\n  " + "\n  ".join(missing))
    if grown:
        print("grown more than 20% over the baseline:\n" + "\n".join(grown))
        return 1
    if missing:
        return 1
    print(f"{len(baseline)} requests within 20% of {os.path.basename(path)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
