#!/usr/bin/env bash
# nuvhost watch against the soft card whose input byte 0 changes while it
# polls (a card line on watch's input), ended with Ctrl-C:
#   1. into a pipe: one plain line per poll, the change seen, function 11 at
#      the end, and a warning for an init file with a byte-order mark;
#   2. a CSV gate list, as check reads it (--gates): every gate the driver
#      takes is watched, the one it refuses is named and left out;
#   3. a live card library (the plain card), into a pipe: a card line typed
#      in is refused with the reason, and the gates are still watched;
#   4. through a pseudo-terminal (script): lines updated in place with the
#      time of the last change, and Ctrl-C typed at the terminal.
#   watch_test.sh NUVHOST SCRIPT GATELIST PLAIN_CARD   (the emulator, if any, in front of NUVHOST;
#                                                       SCRIPT empty: no terminal test)
set -uo pipefail
nuvhost=("$1"); script_tool=${2:-}; gate_list=$3 plain_card=$4
[ -n "${RIZUZ_EMULATOR:-}" ] && nuvhost=("$RIZUZ_EMULATOR" "$1")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fail() { echo "--- output:"; cat -v "$work/out"; echo "FAIL: $*"; exit 1; }
# nuvhost.exe's lines end in CR LF: the checks read them without the CR.
bare() { sed -i 's/\r$//' "$work/out"; }

# 1. A pipe. Its input stays open while watch polls; then Ctrl-C (SIGINT).
#    The init file folder is one whose RIZUZ01.INT starts with a byte-order mark.
bom_folder=$(cd "$(dirname "$0")/scenarios/bom" && pwd)
mkfifo "$work/input"
"${nuvhost[@]}" watch R5000 R3000:signed16 --every 50 --dir "$bom_folder" <"$work/input" >"$work/out" 2>&1 &
pid=$!
exec 3>"$work/input"
sleep 1; echo "card input 0 2A" >&3
for _ in $(seq 100); do grep -q "R5000=42" "$work/out" 2>/dev/null && break; sleep 0.1; done
kill -INT $pid 2>/dev/null
wait $pid; status=$?
exec 3>&-
bare
[ $status -eq 0 ] || fail "pipe: exit status $status"
grep -Eq "^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}  R5000=0 " "$work/out" || fail "pipe: no poll line with R5000=0"
grep -Eq "  R5000=42 " "$work/out" || fail "pipe: the change to 42 was not seen"
grep -q "^nuvhost: card 0: 1 byte put into the input area at 0$" "$work/out" || fail "pipe: the card line is not confirmed"
grep -q $'\x1b' "$work/out" && fail "pipe: terminal escapes in a pipe"
grep -q "^$bom_folder/RIZUZ01.INT:1: warning: the file starts with a UTF-8 byte-order mark" "$work/out" ||
  fail "pipe: no warning about the init file's byte-order mark"
grep -Eq "stopped after [0-9]+ polls; EndNuv \(11\): 0 done" "$work/out" || fail "pipe: not ended with function 11"
echo "OK: pipe"

# 2. The gates of a CSV gate list, into a pipe.
"${nuvhost[@]}" watch --gates "$gate_list" --every 50 </dev/null >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q "pump_name=" "$work/out" 2>/dev/null && break; sleep 0.1; done
kill -INT $pid 2>/dev/null
wait $pid; status=$?
[ $status -eq 1 ] || fail "gate list: exit status $status, not 1 for the refused gate"
grep -q "the driver refuses flow R3011 (SingleParse); it is not watched" "$work/out" || fail "gate list: the refused gate is not named"
grep -Eq "  level=0  temperature=0  alarm=0  valve_cmd=0  valve_open=0  pump_name=\"\"  level=0" "$work/out" ||
  fail "gate list: not every gate the driver takes is watched"
grep -Eq "stopped after [0-9]+ polls?; EndNuv \(11\): 0 done" "$work/out" || fail "gate list: not ended with function 11"
echo "OK: gate list"

# 3. A live card library: its inputs are the plant's; a typed card line is refused, with the reason.
rm -f "$work/input"; mkfifo "$work/input"
"${nuvhost[@]}" --card "$plain_card" watch R5000 --every 50 <"$work/input" >"$work/out" 2>&1 &
pid=$!
exec 3>"$work/input"
sleep 1; echo "card input 0 2A" >&3
for _ in $(seq 100); do grep -q "not applied" "$work/out" 2>/dev/null && break; sleep 0.1; done
sleep 0.3
kill -INT $pid 2>/dev/null
wait $pid; status=$?
exec 3>&-
bare
[ $status -eq 0 ] || fail "live: exit status $status"
grep -q "(live: not simulated)" "$work/out" || fail "live: not in live mode"
grep -Fq "nuvhost: not applied, the card library is live (its inputs are the plant's; typed card lines need the soft card): 'card input 0 2A'" "$work/out" ||
  fail "live: the typed card line is not refused with its reason"
grep -Eq "  R5000=0$" "$work/out" || fail "live: the gate is not watched"
grep -Eq "  R5000=42" "$work/out" && fail "live: the card line was applied"
echo "OK: live card library"

# 4. A pseudo-terminal: script runs watch on one; what script reads from its
#    input is typed at that terminal, Ctrl-C (\003) included.
if [ -z "$script_tool" ]; then echo "SKIP: no script(1) for the terminal test"; exit 0; fi
# exec: script starts the command with $SHELL, and a shell that waits for it
# (dash, where SHELL is unset) dies of the same Ctrl-C before watch can end.
printf -v command '%q ' "${nuvhost[@]}" watch R5000 --every 50
command="exec $command"
( sleep 1.5; printf 'card input 0 07\r'; sleep 1.5; printf '\003'; sleep 3 ) |
  "$script_tool" -q -e -c "$command" /dev/null >"$work/out" 2>&1
status=$?
[ $status -eq 0 ] || fail "terminal: exit status $status"
grep -q $'\x1b\[[0-9]*F' "$work/out" || fail "terminal: the lines were not updated in place"
grep -Eq "R5000  7   changed [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}" "$work/out" || fail "terminal: no line with the new value and the time it changed"
grep -Eq "stopped after [0-9]+ polls; EndNuv \(11\): 0 done" "$work/out" || fail "terminal: Ctrl-C did not end it with function 11"
echo "OK: terminal"
