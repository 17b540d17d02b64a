#!/usr/bin/env bash
# What scripts/setup.sh asks apt-get for on a machine that has nothing
# installed (apt-get, dpkg and sudo stand-ins record the requests):
#   build, the demo's job: cmake, ninja and g++, and none of the test
#   toolchains (Wine, MinGW, the 32-bit libraries, valgrind), which kept a
#   newcomer waiting minutes before the demo's first line;
#   all, the test command's job: those and everything the tests need.
# And the demo asks for the build job, the test command for all.
#   setup_packages_test.sh REPOSITORY
set -uo pipefail
root=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fail() { echo "--- apt-get was asked:"; cat "$work/log" 2>/dev/null; echo "FAIL: $*"; exit 1; }
mkdir "$work/bin"
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
stub apt-get 'echo "$*" >>"$SETUP_LOG"'
stub dpkg-query 'exit 1'                                                    # nothing is installed
stub dpkg 'case "$1" in --print-foreign-architectures) ;; *) echo "dpkg $*" >>"$SETUP_LOG" ;; esac'
stub sudo 'exec "$@"'

requested() {  # JOB: the packages apt-get was asked to install
  rm -f "$work/log"
  PATH="$work/bin:$PATH" SETUP_LOG="$work/log" bash "$root/scripts/setup.sh" "$@" >"$work/out" 2>&1 ||
    { cat "$work/out"; fail "setup.sh $* failed"; }
  sed -n 's/^install -y -qq --no-install-recommends //p' "$work/log" | tr ' ' '\n' | sort
}

build=$(requested build)
[ "$(echo $build)" = "cmake g++ ninja-build" ] || fail "setup.sh build asks for: $(echo $build)"
echo "OK: setup.sh build installs cmake, g++ and ninja-build only"

all=$(requested)
for pkg in cmake ninja-build g++ g++-multilib g++-mingw-w64-i686 valgrind libgtest-dev libbenchmark-dev clang-format \
           gcovr tmux python3; do
  grep -qx -- "$pkg" <<<"$all" || fail "setup.sh (all) does not install $pkg"
done
grep -Eqx 'wine32:i386|qemu-user' <<<"$all" || fail "setup.sh (all) installs neither Wine nor qemu-user"
echo "OK: setup.sh installs the test toolchains: $(echo $all | wc -w) packages"

bash "$root/scripts/setup.sh" demo >/dev/null 2>&1 && fail "setup.sh takes an unknown job"
bash "$root/scripts/setup.sh" build --modbus-card >/dev/null 2>&1 && fail "setup.sh takes the Modbus card's packages for the build job"
grep -qx 'scripts/setup.sh build' "$root/scripts/demo.sh" || fail "demo.sh does not ask for the build job alone"
grep -Eqx 'scripts/setup.sh( all)?( --modbus-card)?' "$root/scripts/test.sh" || fail "test.sh does not ask for everything"
echo "OK: the demo asks for the build job, the test command for all"
