#!/usr/bin/env bash
# The tool's help and each named command's help fit a terminal of 80 columns:
# no line longer than 79 characters (a Windows console wraps a line of
# exactly 80 and leaves an empty one below it).
#   help_width.sh COMMAND... -- NUVHOST...   (the emulator, if any, in front of NUVHOST)
set -uo pipefail
commands=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do commands+=("$1"); shift; done
shift
nuvhost=("$@")
status=0
check() {
  local what=$1; shift
  local text
  text=$("${nuvhost[@]}" "$@" 2>&1) || { echo "FAIL: $what: exit status $?"; status=1; return; }
  text=${text//$'\r'/}
  local wide
  wide=$(awk 'length($0) > 79 { printf "  %d: %s\n", length($0), $0 }' <<<"$text")
  if [ -n "$wide" ]; then
    echo "FAIL: $what has lines wider than 79 columns:"
    printf '%s\n' "$wide"
    status=1
  else
    echo "OK: $what ($(wc -l <<<"$text") lines)"
  fi
}
check "nuvhost --help" --help
for command in "${commands[@]}"; do check "nuvhost $command --help" "$command" --help; done
exit $status
