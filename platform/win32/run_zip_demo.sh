#!/usr/bin/env bash
# The dry run as a plant engineer makes it: build the zip with CPack, unpack
# it, and in its simulator folder run nuvhost.exe on the demo under Wine. Only
# the zip's own DLLs are used: nothing of the build folder is on the DLL path.
#   run_zip_demo.sh CPACK CPACK_CONFIG WORK_FOLDER WINE_RUNNER WINE_PREFIX
set -euo pipefail
cpack=$1 config=$2 work=$3 runner=$4 prefix=$5
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work/unpacked"
"$cpack" --config "$config" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
zip=$(ls "$work"/*.zip 2>/dev/null | head -1)
[ -n "$zip" ] || fail "cpack made no zip"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
simulator=$(ls -d "$work"/unpacked/*/simulator 2>/dev/null | head -1)
[ -n "$simulator" ] || fail "the zip has no simulator folder"
cd "$simulator"
set +e
output=$(env -u RIZUZ_WINE_DLL_DIR "$runner" "$prefix" nuvhost.exe run demo.scn 2>&1)
status=$?
set -e
output=${output//$'\r'/}
[ $status -eq 0 ] || { printf '%s\n' "$output" | tail -20; fail "nuvhost.exe run demo.scn exited $status"; }
grep -Eq '^nuvhost: driver [A-Z]:.*\\simulator\\rizuz\.dll,' <<<"$output" || fail "the driver did not come from the simulator folder"
summary=$(grep -E '^demo\.scn: [0-9]+ requests, [0-9]+ expectations, all met$' <<<"$output") || fail "the demo's expectations were not all met"
echo "OK: $summary (from $(basename "$zip"))"
