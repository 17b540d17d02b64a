#!/usr/bin/env bash
# Fuzz smoke runs: builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz target for a short while
# (FUZZ_SECONDS each, default 25) from its committed corpus (grown by
# scripts/fuzz.sh campaigns), printing the coverage that corpus reaches. New inputs go to a
# scratch folder, never into fuzz/corpus/; an input that breaks the driver is
# left in build/fuzz/artifacts/ (add it to fuzz/corpus/<target>/ once mended,
# and the corpus replay tests keep it as a regression test).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-25}

source scripts/lib/fuzz_targets.sh
targets=$(fuzz_targets)
# shellcheck disable=SC2086
fuzz_build "$(nproc)" $targets

artifacts=$root/build/fuzz/artifacts
mkdir -p "$artifacts"
status=0
for target in $targets; do
  scratch=$(mktemp -d)
  log=$artifacts/$target.log
  # Paths are absolute: the targets work in a scratch directory of their own.
  if build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$artifacts/$target-" "$scratch" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    # Coverage of the committed corpus alone (INITED), and at the end of the run.
    start=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | tail -1)
    end=$(sed -n 's/.*DONE *cov: \([0-9]*\).*/\1/p' "$log" | tail -1)
    echo "fuzz_$target: $runs inputs in $seconds s, coverage ${start:-?} from the corpus, ${end:-?} at the end, no finding"
  else
    echo "fuzz_$target: FINDING (input in $artifacts/, log $log)"
    grep -E 'ERROR|invariant|SUMMARY|^    #[0-9]' "$log" | head -30
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
