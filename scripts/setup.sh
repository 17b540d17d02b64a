#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, for one of two jobs:
#   scripts/setup.sh build   building the driver and nuvhost and running them
#                            (scripts/demo.sh): cmake, ninja and g++, no more
#   scripts/setup.sh [all]   that, and everything the tests need
#                            (scripts/test.sh): the 32-bit toolchain, the
#                            MinGW-w64 cross compiler for the DLL, Wine (32-bit)
#                            to run the Windows programs, valgrind with the
#                            32-bit C library's debug data, GoogleTest and
#                            Google Benchmark, clang for the fuzz targets, and
#                            the test tools (clang-format for the format check,
#                            gcovr for the coverage figures, tmux for watch's
#                            screen test, zip, python3)
# Installs only what is missing, so it is quick when everything is there.
#
# Where the kernel cannot run 32-bit programs, qemu-user is installed instead
# for the x86 tests, and Wine is left out: the test command then says loudly
# that it skips the Windows programs.
set -euo pipefail
source "$(dirname "$0")/lib/platform.sh"

job=${1:-all}
case "$job" in
  build | all) ;;
  *) echo "usage: scripts/setup.sh [build|all]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
updated=0
install() {
  [ $# -gt 0 ] || return 0
  echo "setup: installing $*"
  if [ $updated -eq 0 ]; then $sudo apt-get update -qq; updated=1; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}
missing() {
  local pkg
  for pkg in "$@"; do have_pkg "$pkg" || echo "$pkg"; done
}

# Building and running: the default preset without its tests and benchmarks.
build_packages=(cmake ninja-build g++)
mapfile -t need < <(missing "${build_packages[@]}")
install "${need[@]}"
if [ "$job" = build ]; then
  echo "setup: ready to build and run nuvhost (scripts/setup.sh installs what the tests need too)"
  exit 0
fi

test_packages=(g++-multilib g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest libgtest-dev libgmock-dev
               libbenchmark-dev clang libclang-rt-dev clang-format gcovr zip python3 valgrind tmux)
mapfile -t need < <(missing "${test_packages[@]}")
install "${need[@]}"

need=()
if runs_32bit_natively; then
  # Wine's 32-bit half and the 32-bit C library's debug data (valgrind's x86
  # tools refuse to start without it) come from the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    updated=0
  fi
  mapfile -t need < <(missing wine wine32:i386 wine64 libc6-dbg:i386)
else
  echo "setup: THIS KERNEL CANNOT RUN 32-BIT PROGRAMS: x86 tests will run under qemu-i386, Windows programs will not run"
  mapfile -t need < <(missing qemu-user)
fi
install "${need[@]}"
echo "setup: toolchains ready"
