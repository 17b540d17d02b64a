#!/usr/bin/env bash
# The shared object as a loading process sees it: the expected ELF class,
# NuvMain defined and exported (and nothing else of ours), err and the eleven
# card calls left undefined for the process to supply.
# The card calls come from the build's card call list, "DevOpenDriver,...".
set -euo pipefail
so=$1 class=$2 card_calls=$3
fail() { echo "FAIL: $*"; exit 1; }

readelf -h "$so" | grep -q "Class:.*$class" || fail "$so is not $class"
exported=$(nm -D --defined-only "$so" | awk '$2 ~ /^[TDB]$/ {print $3}' | grep -v '^_' || true)
[ "$exported" = "NuvMain" ] || fail "exports should be exactly NuvMain, are: $exported"
undefined=$(nm -D --undefined-only "$so" | awk '{print $2}' | sed 's/@.*//')
for symbol in err ${card_calls//,/ }; do
  grep -qx "$symbol" <<<"$undefined" || fail "$symbol should be undefined in $so"
done
echo "OK: $so ($class) exports NuvMain; err and the eleven card calls are left to the loader"
