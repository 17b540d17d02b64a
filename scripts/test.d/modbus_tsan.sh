#!/usr/bin/env bash
# The Modbus card library's poll thread against the host's calls under
# ThreadSanitizer (the tsan preset builds only that test): every report fails it.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)" >/dev/null
# ThreadSanitizer's shadow memory needs the address layout of fewer random bits
# than newer kernels use; setarch -R runs the test without address randomisation.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
norandom=()
setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
"${norandom[@]}" ctest --preset tsan
echo "tsan: the Modbus card library's poll thread against the host's calls, no report"
