#!/usr/bin/env bash
# The stand-ins the driver runs against on a machine without the host or the
# card, as the Windows loader sees them:
#   CIF95DLL.dll (the soft card) exports the eleven card calls, undecorated,
#     at exactly the ordinals rizuz.dll imports them by, and nothing else
#     below ordinal 100 (the control API for nuvhost.exe lies above);
#   PALKIT.dll exports err by name;
#   nuvhost.exe imports PALKIT.dll, and binds CIF95DLL.dll (delay-loaded) and
#     the driver at run time;
#   none of them needs a MinGW runtime DLL.
# The card calls come as "ordinal name,..." from the build's card call list.
set -euo pipefail
softcard=$1 palkit=$2 nuvhost=$3 objdump=$4 card_call_list=$5
fail() { echo "FAIL: $*"; exit 1; }

# "[index] name" lines of the export name table; the ordinal is index + base.
exports() {
  "$objdump" -p "$1" | awk '/Ordinal Base/ {base=$NF} /\[Ordinal\/Name Pointer\] Table/ {on=1; next}
    on && /^[[:space:]]*$/ {on=0} on {gsub(/[][]/, " "); print $1 + base, $2}'
}

expected=$(tr ',' '\n' <<<"$card_call_list" | sort -n)
card_calls=$(exports "$softcard" | awk '$1 < 100' | sort -n)
[ "$card_calls" = "$expected" ] || fail "CIF95DLL.dll exports below ordinal 100 should be
$expected
are:
$card_calls"
exports "$softcard" | awk '$1 >= 100 {print $2}' | grep -q '^_ZN8softcard9InputAreaEj$' ||
  fail "CIF95DLL.dll does not export the soft card's control API"

exports "$palkit" | awk '{print $2}' | grep -qx err || fail "PALKIT.dll does not export err by name"

dlls=$("$objdump" -p "$nuvhost" | awk '/DLL Name:/ {print $3}')
# The card library is bound at run time (delay-loaded), so that --card can put
# a real CIF95DLL.dll, without the soft card's control API, in its place.
if grep -qix CIF95DLL.dll <<<"$dlls"; then fail "nuvhost.exe imports CIF95DLL.dll at load time; it must bind it at run time"; fi
grep -aq 'CIF95DLL.dll' "$nuvhost" || fail "nuvhost.exe does not name CIF95DLL.dll for its delayed import"
grep -qx PALKIT.dll <<<"$dlls" || fail "nuvhost.exe does not import PALKIT.dll"
if grep -qix rizuz.dll <<<"$dlls"; then fail "nuvhost.exe imports rizuz.dll; it must load it at run time"; fi
for binary in "$softcard" "$palkit" "$nuvhost"; do
  if "$objdump" -p "$binary" | awk '/DLL Name:/ {print $3}' | grep -Eiq 'libgcc|libstdc|libwinpthread'; then
    fail "$binary needs a MinGW runtime DLL"
  fi
done
echo "OK: CIF95DLL.dll exports the eleven card calls at their ordinals; PALKIT.dll exports err; nuvhost.exe imports PALKIT.dll and binds CIF95DLL.dll at run time"
