#!/usr/bin/env bash
# nuvhost watch of 30 gates in a terminal of 80 columns and 24 lines, read back
# as the screen shows it (a tmux window): the frame keeps within the window
# (one header in sight, no line wrapped, the gates that do not fit counted,
# the card's start-up report above the frame, not in it), a line typed at the
# terminal leaves no stale lines, Enter pages, Ctrl-C ends it with function 11.
#   watch_screen_test.sh GATELIST NUVHOST...   (the emulator, if any, in front of NUVHOST)
set -uo pipefail
gate_list=$1; shift
nuvhost=("$@")
socket=rizuz-watch-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT
screen=""
fail() { echo "--- screen:"; printf '%s\n' "$screen"; echo "FAIL: $*"; exit 1; }
capture() { screen=$(tm capture-pane -p -t watch); }
# Waits until a line of the screen matches the pattern.
await() {
  for _ in $(seq 100); do
    capture
    grep -Eq -- "$1" <<<"$screen" && return 0
    sleep 0.1
  done
  fail "the screen shows no line matching: $1"
}
# What every frame keeps to: one header in sight, no line as wide as the window.
frame_fits() {
  [ "$(grep -Ec '^nuvhost watch: poll [0-9]+ at ' <<<"$screen")" -eq 1 ] ||
    fail "$1: not exactly one frame header in sight (the frame scrolled or left a stale copy)"
  if awk 'length($0) >= 80 { found = 1 } END { exit !found }' <<<"$screen"; then
    fail "$1: a line reaches the window's last column"
  fi
}

printf -v command '%q ' "${nuvhost[@]}" watch --gates "$gate_list" --every 100
tm new-session -d -s watch -x 80 -y 24 "$command; echo \"exit status \$?\"; sleep 60" \; set -g status off
await '^nuvhost watch: poll [3-9] at '
frame_fits "first frames"
frame=$(sed -n '/^nuvhost watch: poll /,$p' <<<"$screen")
grep -Eq '^  [0-9]+ of 30 gates not shown; Enter shows the next page \(this one: 1 to [0-9]+\)$' <<<"$frame" ||
  fail "the gates that do not fit are not counted"
grep -Eq 'Board Information|====' <<<"$frame" && fail "the start-up report is in the frame"
[ "$(wc -l <<<"$frame")" -le 23 ] || fail "the frame is taller than the window less the cursor's line"

tm send-keys -t watch "card input 0 07" Enter
await '^  gate_00 +7 +changed '
await '^nuvhost: card 0: 1 byte put into the input area at 0$|^    nuvhost: card 0: 1 byte put into the input area at 0$'
frame_fits "after a typed card line"

tm send-keys -t watch Enter
await 'Enter shows the next page \(this one: [0-9]+ to 30\)$'
frame_fits "the next page"
grep -Eq '^  slave5_diag +\[0x08, 0x0C, .*\.\.\. +changed [0-9:.]+$' <<<"$screen" ||
  fail "the 32-byte D block is not cut to the window with a mark"
grep -Eq '^  pump_speed_setpoint_of_[a-z_]*\.\.\. ' <<<"$screen" || fail "the long name is not cut with a mark"

tm send-keys -t watch C-c
await '^exit status '
grep -Eq '^nuvhost: stopped after [0-9]+ polls; EndNuv \(11\): 0 done$' <<<"$screen" || fail "not ended with function 11"
grep -q '^exit status 0$' <<<"$screen" || fail "exit status not 0"
echo "OK: 30 gates in 80x24"
