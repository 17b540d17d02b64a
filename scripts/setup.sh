#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for the builds and tests: the
# 32-bit toolchain, the MinGW-w64 cross compiler for the DLL, Wine (32-bit) to
# run the Windows programs, valgrind with the 32-bit C library's debug data,
# and the build and test tools (clang-format for the format check, gcovr for
# the coverage figures, rsvg-convert and a font to render nuvhost's SVG map). Installs only what is missing, so it is quick
# when everything is there.
#
# Where the kernel cannot run 32-bit programs, qemu-user is installed instead
# for the x86 tests, and Wine is left out: the test command then says loudly
# that it skips the Windows programs.
set -euo pipefail
source "$(dirname "$0")/lib/platform.sh"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
updated=0
install() {
  [ $# -gt 0 ] || return 0
  echo "setup: installing $*"
  if [ $updated -eq 0 ]; then $sudo apt-get update -qq; updated=1; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

need=()
for pkg in cmake ninja-build g++ g++-multilib g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest \
           libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev clang-format gcovr zip python3 valgrind \
           librsvg2-bin fonts-dejavu-core; do
  have_pkg "$pkg" || need+=("$pkg")
done
install "${need[@]}"

need=()
if runs_32bit_natively; then
  # Wine's 32-bit half and the 32-bit C library's debug data (valgrind's x86
  # tools refuse to start without it) come from the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    updated=0
  fi
  for pkg in wine wine32:i386 wine64 libc6-dbg:i386; do
    have_pkg "$pkg" || need+=("$pkg")
  done
else
  echo "setup: THIS KERNEL CANNOT RUN 32-BIT PROGRAMS: x86 tests will run under qemu-i386, Windows programs will not run"
  have_pkg qemu-user || need+=(qemu-user)
fi
install "${need[@]}"
echo "setup: toolchains ready"
