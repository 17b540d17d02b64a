#!/usr/bin/env bash
# Runs a command and checks its exit status and what it printed.
#   expect_run.sh [--crlf] STATUS PATTERN [PATTERN...] -- COMMAND...
# Each PATTERN is an extended regular expression that some line of the
# combined standard output and error must match; a PATTERN starting with !
# must match no line. With --crlf (a Windows program) every line must end in
# CR LF, as msvcrt's text mode writes it; the CRs are taken off before the
# patterns are matched, so one pattern serves both platforms.
set -uo pipefail
crlf=0
if [ "${1:-}" = "--crlf" ]; then crlf=1; shift; fi
status=$1; shift
patterns=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do patterns+=("$1"); shift; done
shift
output=$("$@" 2>&1)
actual=$?
fail() { printf '%s\n' "$output"; echo "FAIL: $*"; exit 1; }
if [ $crlf -eq 1 ]; then
  bare=$(grep -c -v $'\r$' <<<"$output")
  [ -z "$output" ] || [ "$bare" -eq 0 ] || fail "$bare line(s) end without CR LF"
  output=${output//$'\r'/}
fi
[ "$actual" -eq "$status" ] || fail "exit status $actual, expected $status"
for pattern in "${patterns[@]}"; do
  if [ "${pattern:0:1}" = "!" ]; then
    if grep -Eq -- "${pattern:1}" <<<"$output"; then fail "printed a line matching: ${pattern:1}"; fi
  else
    grep -Eq -- "$pattern" <<<"$output" || fail "printed no line matching: $pattern"
  fi
done
echo "OK: exit status $actual"
