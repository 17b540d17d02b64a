#!/usr/bin/env bash
# The main job: build the driver and nuvhost, then run the demo scenario
# against the soft card and show its log. Exit status is nuvhost's: 0 when
# every expectation of the demo was met.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what building and running nuvhost needs: the test command installs the rest.
scripts/setup.sh build
# A build folder the test command configured keeps its tests; a new one is
# configured without them (GoogleTest, Google Benchmark and the test tools
# are not installed for the demo).
if grep -qx 'RIZUZ_BUILD_TESTS:BOOL=ON' build/default/CMakeCache.txt 2>/dev/null; then
  cmake --preset default >/dev/null
else
  cmake --preset default -DRIZUZ_BUILD_TESTS=OFF -DRIZUZ_BUILD_BENCH=OFF >/dev/null
fi
cmake --build --preset default -j "$(nproc)" --target nuvhost
exec build/default/nuvhost run examples/demo.scn "$@"
