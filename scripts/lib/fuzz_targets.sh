# shellcheck shell=bash
# The fuzz targets, as fuzz/targets.cmake names them, and their build; sourced
# by scripts/fuzz.sh and scripts/test.d/fuzz_smoke.sh from the repository's
# root, so that a target added there is built and run without another list.

# The target names ("definitions init_file ..."), one line.
fuzz_targets() {
  sed -n 's/^set(RIZUZ_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/targets.cmake
}

# Configures the fuzz preset and builds the programs of the named targets
# (fuzz_NAME) with JOBS jobs: fuzz_build JOBS NAME...
fuzz_build() {
  local jobs=$1
  shift
  cmake --preset fuzz >/dev/null
  # shellcheck disable=SC2046
  cmake --build --preset fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "$@")
}
