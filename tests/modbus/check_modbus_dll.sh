#!/usr/bin/env bash
# The Modbus card library's CIF95DLL.dll as the Windows loader sees it: the
# eleven card calls, undecorated, at exactly the ordinals rizuz.dll imports
# them by, each removing its own arguments (stdcall: its returns pop 4 bytes
# per argument), CardLibraryReason at ordinal 100 and nothing else; libmodbus
# and the runtimes inside (only system DLLs imported).
#   check_modbus_dll.sh DLL OBJDUMP "ordinal name,..." "name bytes,..."
set -euo pipefail
dll=$1 objdump=$2 card_call_list=$3 argument_bytes=$4
fail() { echo "FAIL: $*"; exit 1; }

# "ordinal name rva" of every named export.
exports() {
  "$objdump" -p "$dll" | awk '
    /Ordinal Base/ {base=$NF}
    /Export Address Table -- Ordinal Base/ {table=1; next}
    table && /^[[:space:]]*$/ {table=0}
    table && /Export RVA/ {gsub(/[][+]/, " "); rva[$1 + base]=$(NF-2)}
    /\[Ordinal\/Name Pointer\] Table/ {names=1; next}
    names && /^[[:space:]]*$/ {names=0}
    names {gsub(/[][]/, " "); print $1 + base, $2, rva[$1 + base]}'
}
expected=$( (tr ',' '\n' <<<"$card_call_list"; echo "100 CardLibraryReason") | sort -n)
actual=$(exports | awk '{print $1, $2}' | sort -n)
[ "$actual" = "$expected" ] || fail "CIF95DLL.dll should export
$expected
and exports
$actual"

base=$("$objdump" -p "$dll" | awk '/^ImageBase/ {print $2}')
while read -r ordinal name rva; do
  bytes=$(tr ',' '\n' <<<"$argument_bytes" | awk -v n="$name" '$1 == n {print $2}')
  [ -n "$bytes" ] || bytes=8  # CardLibraryReason(text, size)
  start=$(printf '0x%x' $((0x$base + 0x$rva)))
  ret=$("$objdump" -d --start-address="$start" --stop-address=$(printf '0x%x' $((start + 4096))) "$dll" |
        grep -m1 -E '\sret' || true)
  want=$(printf '0x%x' "$bytes")
  grep -q "ret *\\\$$want" <<<"$ret" || fail "$name (ordinal $ordinal) does not return with ret \$$want (stdcall): $ret"
done < <(exports)

imports=$("$objdump" -p "$dll" | awk '/DLL Name:/ {print $3}' | sort -f | tr '\n' ' ')
for import in $imports; do
  case "${import^^}" in
    KERNEL32.DLL|MSVCRT.DLL|WS2_32.DLL) ;;
    *) fail "CIF95DLL.dll imports $import: libmodbus and the runtimes belong inside it" ;;
  esac
done
echo "OK: the Modbus card's CIF95DLL.dll exports the eleven card calls at their ordinals (stdcall) and CardLibraryReason; imports only $imports"
