#!/usr/bin/env bash
# Runs nuvhost twice with the same arguments, the Linux build and the Windows
# build (under Wine), and fails on any difference in exit status or output
# beyond what must differ between the two:
#   the line ends (the Windows lines must all end in CR LF),
#   the driver's path, the card library's path and the init file folder in
#   the header line (the built-in soft card is CIF95DLL.dll on Windows),
#   the build stamp (the two builds were compiled at different times),
#   the driver's path in --version and in run --format json.
#   parity_run.sh LINUX_NUVHOST WINE_RUN NUVHOST_EXE [ARGS...]
set -uo pipefail
linux=$1 wine_run=$2 exe=$3; shift 3
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$linux" ] || fail "no Linux nuvhost at $linux: build the default preset first (scripts/test.sh does)"

normalise() {
  sed -E -e 's/^(nuvhost: driver ).*(, instance [0-9-]+, init file folder ).*$/\1DRIVER\2FOLDER/' \
         -e 's/^(nuvhost: driver ).*(, card library )[^(]*( \()/\1DRIVER\2LIBRARY\3/' \
         -e 's/(version compiled on ).*( and time ).*$/\1DATE\2TIME/' \
         -e 's/^(driver ).*(: RIZUZ> version compiled on )/\1DRIVER\2/' \
         -e 's/("driver":)"[^"]*"(,"instance":[0-9-]+,"initFolder":)"[^"]*"/\1"DRIVER"\2"FOLDER"/'
}

linux_out=$("$linux" "$@" 2>&1)
linux_status=$?
windows_out=$("$wine_run" "$exe" "$@" 2>&1)
windows_status=$?

bare=$(grep -c -v $'\r$' <<<"$windows_out")
[ -z "$windows_out" ] || [ "$bare" -eq 0 ] || fail "$bare Windows line(s) end without CR LF"
windows_out=${windows_out//$'\r'/}

differences=$(diff <(normalise <<<"$linux_out") <(normalise <<<"$windows_out"))
if [ -n "$differences" ]; then
  printf '%s\n' "$differences"
  fail "the Windows output differs from the Linux output (< Linux, > Windows)"
fi
[ "$linux_status" -eq "$windows_status" ] || fail "exit status $windows_status on Windows, $linux_status on Linux"
echo "OK: $(wc -l <<<"$linux_out") lines alike, exit status $linux_status"
