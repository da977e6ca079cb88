#!/usr/bin/env bash
# Measures editing at the end of a big file from outside the program, as a user meets it:
# the release build runs under its own Xvfb display, keys are sent with xdotool, and the
# figure is the processor time of all the program's threads (/proc/<pid>/stat, user +
# system) from before the first key until the program is idle again, with the time it
# stayed busy after the last key. Typing is also measured at the top of the same file, as
# the same-run reference. Not part of the tests.
#
#   scripts/outside_bench.sh [FILE]     # default: a 100 MiB plain-text file of 2 M lines
# SCRIVLET_OUTSIDE_SHOT=shot.png keeps a screenshot taken after the typing at the end.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

source "$ROOT/scripts/outside_lib.sh"
outside_start SCRIVLET_OUTSIDE_DISPLAY "$@"

FILE="${1:-${TMPDIR:-/tmp}/scrivlet-outside-100MiB.txt}"
# 2 M lines of about 51 characters: 100 MiB.
[[ $# -gt 0 ]] || sample_file "$FILE" $((100 * 1024 * 1024))

HOME_DIR="$(mktemp -d)"
private_desktop "$HOME_DIR"
COPY="$HOME_DIR/$(basename "$FILE")"
cp "$FILE" "$COPY"  # the program may be left with changes; the original stays as it was
PID=""
cleanup() {
  if [[ -n "$PID" ]]; then
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
  fi
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT

# Waits until the program has used no processor time for 0.5 s; prints the seconds it
# stayed busy.
wait_idle() {
  local start
  start=$(now_ns)
  wait_quiet 5
  awk -v s="$start" -v e="$(now_ns)" 'BEGIN { printf "%.2f", (e - s) / 1e9 - 0.5 }'
}

# measure NAME COMMAND...: runs the xdotool keys and prints the CPU they cost.
measure() {
  local name=$1 before after busy
  shift
  before=$(cpu_ticks)
  "$@"
  busy=$(wait_idle)
  after=$(cpu_ticks)
  printf '%-32s %8.0f ms CPU   busy %5.2f s after the last key\n' "$name" \
    "$(awk -v t=$((after - before)) -v hz="$TICK" 'BEGIN { print t * 1000 / hz }')" "$busy"
}

keys() { xdotool key --delay 20 "$@"; }
repeat() {
  local count=$1 key=$2 list=()
  for ((i = 0; i < count; ++i)); do list+=("$key"); done
  keys "${list[@]}"
}

SCRIVLET_HOME="$HOME_DIR" "$BINARY" "$COPY" >"$HOME_DIR/out.log" 2>&1 &
PID=$!
start=$(date +%s%N)
WINDOW=""
for _ in $(seq 1 300); do
  WINDOW=$(xdotool search --sync --onlyvisible --pid "$PID" --name Scrivlet 2>/dev/null | head -n1) \
    && [[ -n "$WINDOW" ]] && break
  sleep 0.1
done
[[ -n "$WINDOW" ]] || { echo "outside_bench: no window" >&2; exit 1; }
wait_idle >/dev/null
echo "file: $FILE ($(stat -c %s "$FILE") bytes)"
awk -v s="$start" -v e="$(date +%s%N)" -v t="$(cpu_ticks)" -v hz="$TICK" \
  'BEGIN { printf "%-32s %8.0f ms CPU   idle after %.2f s\n", "open", t * 1000 / hz, (e - s) / 1e9 - 0.5 }'
close_tips
sleep 0.5
if xdotool search --onlyvisible --name "Tip of the Day" >/dev/null 2>&1; then
  echo "outside_bench: the tip of the day did not close" >&2
  exit 1
fi
xdotool windowfocus --sync "$WINDOW"
sleep 0.3

TEXT='abcdefghijklmnopqrstuvwxyz1234'  # 30 characters
# The reference for what follows: the program's own timers, with no key for 3 s.
measure "no key for 3 s" sleep 3
measure "typing 30 characters at top" xdotool type --delay 20 "$TEXT"
measure "40 undos at the top" repeat 40 ctrl+z
measure "Ctrl+End" keys ctrl+End
measure "typing 30 characters at end" xdotool type --delay 20 "$TEXT"
# A picture of the typed text at the end, to see that the keys reached the document.
if [[ -n "${SCRIVLET_OUTSIDE_SHOT:-}" ]]; then import -window root "$SCRIVLET_OUTSIDE_SHOT"; fi
measure "40 undos at the end" repeat 40 ctrl+z
measure "30 Page Up at the end" repeat 30 Prior
measure "Ctrl+End again" keys ctrl+End
