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
#                            screen test, rsvg-convert and a font to render
#                            check's SVG map, zip, python3)
# Installs only what is missing, so it is quick when everything is there.
#
# Where the kernel cannot run 32-bit programs, qemu-user is installed instead
# for the x86 tests, and Wine is left out: the test command then says loudly
# that it skips the Windows programs.
#
# --modbus-card (the test command gives it; the demo does not need it) also
# installs what the Modbus card library and its tests need: see the block at
# the end. It goes with all, not with build.
set -euo pipefail
source "$(dirname "$0")/lib/platform.sh"

job=all
modbus_card=0
usage() { echo "usage: scripts/setup.sh [build | all [--modbus-card]]" >&2; exit 2; }
for arg in "$@"; do
  case "$arg" in
    build | all) job=$arg ;;
    --modbus-card) modbus_card=1 ;;
    *) usage ;;
  esac
done
[ "$job" = build ] && [ $modbus_card -eq 1 ] && usage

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
               libbenchmark-dev clang libclang-rt-dev clang-format gcovr zip python3 valgrind tmux
               librsvg2-bin fonts-dejavu-core)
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

# --- The Modbus card library (cards/modbus) and its tests ---------------------
# libmodbus for the Linux library, Debian's pymodbus for the test server (its
# server imports python3-serial and python3-serial-asyncio, which the package
# does not pull in; run
# with /usr/bin/python3: a python3 earlier on PATH may lack it), and
# libmodbus's own source, fetched with apt-get source into build/third-party/
# (outside git), for the Windows DLL that links it in statically. apt-get
# source needs a deb-src entry: one is added beside the machine's deb entries.
if [ $modbus_card -eq 1 ]; then
  need=()
  for pkg in libmodbus-dev python3-pymodbus python3-serial python3-serial-asyncio dpkg-dev pkg-config; do
    have_pkg "$pkg" || need+=("$pkg")
  done
  install "${need[@]}"
  third_party=$(cd "$(dirname "$0")/.." && pwd)/build/third-party
  if [ ! -f "$third_party/libmodbus/src/modbus.c" ]; then
    if ! apt-get source --print-uris libmodbus >/dev/null 2>&1; then
      echo "setup: adding a deb-src entry for apt-get source"
      if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
          $sudo tee /etc/apt/sources.list.d/rizuz-deb-src.sources >/dev/null
      else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/rizuz-deb-src.list >/dev/null
      fi
      $sudo apt-get update -qq
    fi
    echo "setup: fetching libmodbus's source into $third_party"
    rm -rf "$third_party/libmodbus" "$third_party"/libmodbus-* "$third_party"/libmodbus_*
    mkdir -p "$third_party"
    (cd "$third_party" && apt-get source -qq libmodbus >/dev/null 2>&1)
    mv "$third_party"/libmodbus-*/ "$third_party/libmodbus"
    rm -f "$third_party"/libmodbus_*
  fi
  echo "setup: Modbus card library ready (libmodbus, pymodbus, libmodbus source)"
fi
