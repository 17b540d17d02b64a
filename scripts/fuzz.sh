#!/usr/bin/env bash
# Fuzz campaigns that keep what they learn.
#
#   scripts/fuzz.sh [--minutes N] [--runs N] [--max-len BYTES] [--no-build] TARGET...
#   scripts/fuzz.sh --list
#
# For each target (a name of fuzz/targets.cmake, or "all"): builds the fuzz
# preset, measures the committed corpus (fuzz/corpus/TARGET), runs the target
# for N minutes (default 10) or N inputs, whichever comes first, from the
# committed corpus plus a working corpus kept in build/fuzz/work/TARGET, and then
# merges what was found back into the committed corpus with libFuzzer's merge:
# the named inputs (hand-made seeds, inputs that once found a fault) stay as
# they are, and of the rest only inputs that reach something the others do not
# are kept, none larger than --max-len bytes (default 2048). It prints the inputs
# run, the coverage and the corpus before and after.
#
# A finding stops that target's run: the input is kept in build/fuzz/findings/
# with the log and a file TARGET-*.reproduce holding the command that replays
# it; the script goes on with the next target and ends with status 1. Once the
# fault is mended, copy the input into fuzz/corpus/TARGET/ under a name that
# says what it found: the corpus replay tests keep it as a regression test.
#
# Campaigns are long and the machine is shared: they run at nice 10 on one core.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

minutes=10
runs=-1
max_len=2048
build=1
targets=()
source scripts/lib/fuzz_targets.sh
all_targets=$(fuzz_targets)

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}

while [ $# -gt 0 ]; do
  case $1 in
    --minutes) minutes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --max-len) max_len=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --list) echo "$all_targets"; exit 0 ;;
    -h|--help) usage; exit 0 ;;
    all) read -r -a targets <<<"$all_targets"; shift ;;
    -*) echo "fuzz.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *)
      if ! grep -qw -- "$1" <<<"$all_targets"; then
        echo "fuzz.sh: no fuzz target '$1'; the targets are: $all_targets" >&2
        exit 2
      fi
      targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: name a target (or all): $all_targets" >&2
  exit 2
fi
case $minutes$runs$max_len in
  *[!0-9-]*) echo "fuzz.sh: --minutes, --runs and --max-len take whole numbers" >&2; exit 2 ;;
esac

if [ $build -eq 1 ]; then
  # shellcheck disable=SC2086
  fuzz_build 2 $all_targets >/dev/null
fi

findings=$root/build/fuzz/findings
mkdir -p "$findings"

# "cov ft files bytes" of a corpus folder as the target sees it.
measure() {
  local program=$1 corpus=$2 log
  log=$(mktemp)
  "$program" -runs=0 -timeout=10 "$corpus" >"$log" 2>&1 || true
  local cov ft
  cov=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | tail -1)
  ft=$(sed -n 's/.*INITED .* ft: \([0-9]*\).*/\1/p' "$log" | tail -1)
  rm -f "$log"
  echo "${cov:-0} ${ft:-0} $(find "$corpus" -type f | wc -l) $(du -sb "$corpus" | cut -f1)"
}

# libFuzzer names what it finds by the SHA-1 of the bytes; every other name
# was given by hand and is kept.
is_found_name() { [[ $1 =~ ^[0-9a-f]{40}$ ]]; }

status=0
for target in "${targets[@]}"; do
  program=$root/build/fuzz/fuzz/fuzz_$target
  corpus=$root/fuzz/corpus/$target
  work=$root/build/fuzz/work/$target
  log=$findings/$target.log
  mkdir -p "$work" "$corpus"
  # The program works in a scratch directory of its own: every path is absolute.
  read -r cov0 ft0 files0 bytes0 < <(measure "$program" "$corpus")
  echo "fuzz_$target: before: coverage $cov0 (features $ft0), corpus $files0 files, $bytes0 bytes"

  started=$(date +%s)
  stamp=$(date -u +%Y%m%dT%H%M%S)
  if nice -n 10 "$program" -max_total_time=$((minutes * 60)) -runs="$runs" -max_len="$max_len" -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$findings/$target-$stamp-" "$work" "$corpus" >"$log" 2>&1; then
    outcome="no finding"
  else
    outcome="FINDING"
    status=1
  fi
  seconds=$(($(date +%s) - started))
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)

  # Merge: the named inputs first, then whatever adds to them, none too large.
  merged=$(mktemp -d)
  for file in "$corpus"/*; do
    [ -f "$file" ] || continue
    is_found_name "$(basename "$file")" || cp "$file" "$merged/"
  done
  find "$work" -type f -size +"$max_len"c -delete
  "$program" -merge=1 -max_len="$max_len" -timeout=10 "$merged" "$corpus" "$work" >"$log.merge" 2>&1 || {
    echo "fuzz_$target: the merge failed (log $log.merge); the committed corpus is unchanged" >&2
    rm -rf "$merged"
    status=1
    continue
  }
  find "$corpus" -type f -regextype posix-egrep -regex '.*/[0-9a-f]{40}' -delete
  for file in "$merged"/*; do
    is_found_name "$(basename "$file")" && cp "$file" "$corpus/"
  done
  rm -rf "$merged"

  read -r cov1 ft1 files1 bytes1 < <(measure "$program" "$corpus")
  echo "fuzz_$target: ${executed:-0} inputs in $seconds s (${per_second:-0}/s), $outcome"
  echo "fuzz_$target: after:  coverage $cov1 (features $ft1), corpus $files1 files, $bytes1 bytes"
  if [ "$outcome" = FINDING ]; then
    for artifact in "$findings/$target-$stamp-"*; do
      [ -f "$artifact" ] || continue
      case $artifact in *.reproduce) continue ;; esac
      command="$program -runs=1 $artifact"
      printf '%s\n# replays the input under the sanitizers; the log of the run: %s\n' "$command" "$log" \
        >"$artifact.reproduce"
      echo "fuzz_$target: kept $artifact; reproduce with: $command"
    done
    grep -E 'ERROR|invariant|SUMMARY|^    #[0-9]' "$log" | head -30 || true
  fi
done
exit $status
