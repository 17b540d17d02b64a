#!/usr/bin/env bash
# The DLL as the host's loader sees it: one export, NuvMain, undecorated;
# err imported by name from PALKIT.dll; the card calls imported from
# CIF95DLL.dll by ordinal only, exactly the ordinals the driver uses; no
# MinGW runtime DLL; NuvMain pops its one argument (ret $0x4); vector
# registers only in the kernels of the SSE2, SSSE3 and AVX2 routes, each
# within its instruction set, which run only where function 1 found the unit
# (the rest of the DLL is plain i686, as the host's PCs may be).
# The card calls' ordinals come from the build's card call list, "1,2,3,...".
set -euo pipefail
dll=$1 objdump=$2 expected_ordinals=$(tr ',' '\n' <<<"$3" | sort -n | tr '\n' ' ' | sed 's/ $//')
fail() { echo "FAIL: $*"; exit 1; }
headers=$("$objdump" -p "$dll")

# Export table: the lines after "[Ordinal/Name Pointer] Table".
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[[:space:]]*\[/ {print $NF} on && /^$/ {on=0}' <<<"$headers")
[ "$exports" = "NuvMain" ] || fail "exports should be exactly NuvMain, are: $exports"

# Imports per DLL: "DLL Name: X" then one line per entry until a blank line.
imports_of() {
  awk -v dll="$1" '/DLL Name:/ {on = ($3 == dll); next} on && /^[[:space:]]*$/ {on=0} on && /^[[:space:]]+[0-9a-f]+[[:space:]]/ {print}' <<<"$headers"
}
palkit=$(imports_of PALKIT.dll | awk '{print $3}')
[ "$palkit" = "err" ] || fail "PALKIT.dll imports should be exactly err (by name), are: $palkit"

cif=$(imports_of CIF95DLL.dll)
[ -n "$cif" ] || fail "no imports from CIF95DLL.dll"
# An import by ordinal shows "<none>" as its name; by name it shows the name.
if awk '$3 != "<none>"' <<<"$cif" | grep -q .; then fail "CIF95DLL.dll imported by name: $cif"; fi
ordinals=$(awk '{print $2}' <<<"$cif" | sort -n | tr '\n' ' ' | sed 's/ $//')
[ "$ordinals" = "$expected_ordinals" ] || fail "CIF95DLL.dll ordinals should be $expected_ordinals, are: $ordinals"

dlls=$(awk '/DLL Name:/ {print $3}' <<<"$headers")
if grep -Eiq 'libgcc|libstdc|libwinpthread|mingw' <<<"$dlls"; then fail "imports a MinGW runtime DLL: $dlls"; fi

disassembly=$("$objdump" -d "$dll")
body=$(awk '/<_NuvMain@4>:/ {on=1; next} on && /^$/ {on=0} on' <<<"$disassembly")
[ -n "$body" ] || fail "NuvMain not found in the disassembly"
rets=$(grep -E '[[:space:]]ret' <<<"$body" || true)
[ -n "$rets" ] || fail "NuvMain has no ret"
if grep -Ev 'ret[[:space:]]+\$0x4' <<<"$rets" | grep -q .; then fail "NuvMain returns without popping its argument: $rets"; fi
# Every function that names a vector register, by its (mangled) name: only
# the kernels of the vector routes (vector_lanes.hpp's Kernels<Unit> of the
# SSE2, SSSE3 and AVX2 units), each within its own instruction set: no SSSE3
# instruction in SSE2's, no AVX (VEX-encoded) one outside AVX2's.
# A route's kernels by their mangled names (the namespace's length, then its name).
kernel_of() { echo "^<__ZN5rizuz6vector7KernelsINS_${#1}$1[0-9A-Za-z_]*>:"; }
sse2_kernel=$(kernel_of sse2)
ssse3_kernel=$(kernel_of ssse3)
avx2_kernel=$(kernel_of avx2)
ssse3_only='pshufb|pabs[bwd]|psign[bwd]|palignr|ph(add|sub)(w|d|sw)|pmaddubsw|pmulhrsw'
vector_users=$(awk -v ssse3="^($ssse3_only)$" '
  /^[0-9a-f]+ <.*>:$/ {fn=$2}
  /%xmm[0-9]/ {print fn " xmm"}
  /%ymm[0-9]/ {print fn " ymm"}
  /^ *[0-9a-f]+:\t/ {split($0, f, "\t"); split(f[3], w, " "); op=w[1]
                     if (op ~ ssse3) print fn " ssse3"; else if (op ~ /^v/ && f[3] ~ /%[xy]mm/) print fn " avx"}
' <<<"$disassembly" | sort -u)
[ -n "$vector_users" ] || fail "no vector kernels in the disassembly"
outside=$(grep -Ev "$sse2_kernel xmm\$|$ssse3_kernel (xmm|ssse3)\$|$avx2_kernel (xmm|ymm|ssse3|avx)\$" <<<"$vector_users" || true)
[ -z "$outside" ] || fail "vector registers outside the kernels, or a kernel beyond its instruction set: $outside"
for route in sse2 ssse3 avx2; do
  grep -q "$(kernel_of $route)" <<<"$vector_users" || fail "no $route kernels in the disassembly"
done
echo "OK: $dll exports NuvMain (stdcall, ret \$0x4); imports err from PALKIT.dll and ordinals $ordinals from CIF95DLL.dll; vector registers only in the SSE2, SSSE3 and AVX2 kernels, each within its instruction set"
