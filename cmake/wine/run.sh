#!/usr/bin/env bash
# Runs a Windows program of the win32 build under Wine, in the build's own
# 32-bit prefix: CMake's emulator for the win32 preset (CTest runs every test
# program and nuvhost.exe through it) and the tool the scripts use.
#   run.sh PREFIX PROGRAM.exe [ARGS...]
# RIZUZ_WINE_DLL_DIR, when set, is a folder of DLLs (the build's CIF95DLL.dll
# and PALKIT.dll) that programs in other folders find, as through PATH.
# The prefix is made on first use (a few seconds), under a lock, so parallel
# tests never race to create it. Wine's own chatter is off; the Mono and Gecko
# installers are skipped. The program's exit status is passed through.
set -uo pipefail
prefix=$1; shift
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wineboot --init >/dev/null 2>&1 || { echo "wine: could not create the prefix $prefix" >&2; exit 125; }
      wineserver --wait
    fi
  ) 9>"$prefix.lock" || exit 125
fi
# A server that stays 30 s after its last client: without it each program
# starts and stops its own, and a program that starts while the last one's
# server is shutting down dies with "recvmsg: Connection reset by peer".
# Exit status 2 means one is running already. When this call started it, the
# prefix's own background processes (services, device manager) are started
# here too: whoever starts them lends them its output, and a caller that reads
# the program's output to the end would wait as long as they live.
# Neither ever holds the caller's pipes.
if wineserver -p30 </dev/null >/dev/null 2>&1; then
  wine wineboot </dev/null >/dev/null 2>&1
fi
if [ -n "${RIZUZ_WINE_DLL_DIR:-}" ]; then
  # Wine reaches the Unix root as drive Z:.
  export WINEPATH="Z:${RIZUZ_WINE_DLL_DIR//\//\\}${WINEPATH:+;$WINEPATH}"
fi
exec wine "$@"
