#!/usr/bin/env bash
# Builds the zip with CPack and checks what a plant engineer finds in it.
set -euo pipefail
cpack=$1 config=$2 work=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work"
"$cpack" --config "$config" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
zip=$(ls "$work"/*.zip 2>/dev/null | head -1)
[ -n "$zip" ] || fail "cpack made no zip"
entries=$(python3 -c "import sys, zipfile; print(chr(10).join(zipfile.ZipFile(sys.argv[1]).namelist()))" "$zip" | sed 's|^[^/]*/||')
for needed in rizuz.dll RIZUZ01.INT README.md docs/addresses.md docs/init-file.md docs/nuvhost.md \
              docs/scenarios.md docs/soft-card.md docs/installing.md simulator/nuvhost.exe simulator/rizuz.dll \
              simulator/CIF95DLL.dll simulator/PALKIT.dll simulator/RIZUZ01.INT simulator/demo.scn; do
  grep -qx "$needed" <<<"$entries" || fail "$(basename "$zip") lacks $needed"
done
for needed in simulator/tank.scn simulator/plant.csv modbus-card/CIF95DLL.dll modbus-card/modbus-card.ini \
              modbus-card/README.md docs/modbus-card.md; do
  grep -qx "$needed" <<<"$entries" || fail "$(basename "$zip") lacks $needed"
done
for developers in docs/architecture.md docs/reliability.md; do
  grep -qx "$developers" <<<"$entries" && fail "$(basename "$zip") carries the maintainers' page $developers"
done
# The README is the users': what each file is and the dry run, not how to build and test.
readme=$(python3 -c "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.read([n for n in z.namelist() if n.endswith('/README.md') and n.count('/') == 1][0]).decode())" "$zip")
for words in "What is in the zip" "nuvhost.exe run demo.scn" "docs/installing.md" "never\*\* into the host's folder"; do
  grep -q "$words" <<<"$readme" || fail "the zip's README.md lacks '$words'"
done
if grep -Eq 'scripts/test.sh|cmake --preset|@VERSION@' <<<"$readme"; then fail "the zip carries the developers' README"; fi
# The README's dry run and docs/installing.md's name the same example files,
# and each is one the simulator folder holds.
examples() { grep -oE '\b[A-Za-z0-9_]+\.(scn|csv)\b' | sort -u; }
installing=$(python3 -c "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.read([n for n in z.namelist() if n.endswith('/docs/installing.md')][0]).decode())" "$zip")
readme_examples=$(examples <<<"$readme") installing_examples=$(examples <<<"$installing")
[ "$readme_examples" = "$installing_examples" ] ||
  fail "the README names the examples $(echo $readme_examples), docs/installing.md $(echo $installing_examples)"
for example in $readme_examples; do
  grep -qx "simulator/$example" <<<"$entries" || fail "the README names $example, which simulator/ lacks"
done
# The stand-ins must not sit next to the driver, where they would replace the real libraries.
if grep -Eqx 'CIF95DLL.dll|PALKIT.dll' <<<"$entries"; then fail "a stand-in DLL lies next to rizuz.dll"; fi
echo "OK: $(basename "$zip") holds the driver, the init file, the docs and the simulator"
