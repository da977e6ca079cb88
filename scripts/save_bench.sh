#!/usr/bin/env bash
# Measures saving a big file from outside the program, as a user meets it, against
# `cp && sync` of the same file: the release build runs under its own Xvfb display with the
# file opened from the command line; in each round one character is typed, and the time is
# taken from Ctrl+S until the file on disk has been replaced and the window title has lost
# its modified mark. The reference copies the file and syncs. Rounds are paired (one save,
# one copy), and the figure is the ratio of the medians. Not part of the tests.
#
#   scripts/save_bench.sh [FILE]     # default: a 200 MB plain-text file
# SCRIVLET_SAVE_ROUNDS (7) sets the rounds; SCRIVLET_BINARY another build of the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

source "$ROOT/scripts/outside_lib.sh"
outside_start SCRIVLET_SAVE_DISPLAY "$@"

ROUNDS="${SCRIVLET_SAVE_ROUNDS:-7}"
FILE="${1:-${TMPDIR:-/tmp}/scrivlet-save-200MB.txt}"
[[ $# -gt 0 ]] || sample_file "$FILE" 200000000

# On the same file system as the file, so that the copy and the save write the same disk.
WORK="$(mktemp -d "$(dirname "$FILE")/scrivlet-save-bench.XXXXXX")"
HOME_DIR="$WORK/home"
private_desktop "$WORK"
mkdir "$HOME_DIR"
NAME="$(basename "$FILE")"
DOC="$WORK/$NAME"
cp "$FILE" "$DOC"
PID=""
cleanup() {
  if [[ -n "$PID" ]]; then
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

title() { xdotool getwindowname "$WINDOW" 2>/dev/null || true; }
# Waits (up to 60 s) until the title is, or is not, marked modified.
wait_title() {
  local want=$1 t
  for _ in $(seq 1 12000); do
    t=$(title)
    if [[ $want == modified && $t == "$NAME* "* ]]; then return 0; fi
    if [[ $want == saved && $t == "$NAME "* ]]; then return 0; fi
    sleep 0.005
  done
  echo "save_bench: the title stayed \"$t\"" >&2
  exit 1
}

SCRIVLET_HOME="$HOME_DIR" "$BINARY" "$DOC" >"$WORK/out.log" 2>&1 &
PID=$!
WINDOW=""
for _ in $(seq 1 300); do
  WINDOW=$(xdotool search --onlyvisible --pid "$PID" --name Scrivlet 2>/dev/null | head -n1) \
    && [[ -n "$WINDOW" ]] && break
  sleep 0.1
done
[[ -n "$WINDOW" ]] || { echo "save_bench: no window" >&2; exit 1; }
wait_quiet 3
close_tips
sleep 0.5
xdotool windowfocus --sync "$WINDOW"
sleep 0.3

echo "file: $FILE ($(stat -c %s "$FILE") bytes), $ROUNDS rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
saves=()
copies=()
for ((round = 1; round <= ROUNDS; ++round)); do
  xdotool key --window "$WINDOW" x
  wait_title modified
  wait_quiet 3
  sync
  ln -f "$DOC" "$WORK/before"
  start=$(now_ns)
  xdotool key --window "$WINDOW" ctrl+s
  # Replaced on disk (a new file under the name), then known for saved by the window.
  while [[ "$DOC" -ef "$WORK/before" ]]; do sleep 0.002; done
  wait_title saved
  saves+=($(($(now_ns) - start)))
  size=$(stat -c %s "$DOC")
  [[ $size -eq $(($(stat -c %s "$FILE") + round)) ]] ||
    { echo "save_bench: saved $size bytes" >&2; exit 1; }
  rm -f "$WORK/before" "$WORK/copy"
  wait_quiet 3
  sync
  start=$(now_ns)
  cp "$DOC" "$WORK/copy" && sync
  copies+=($(($(now_ns) - start)))
  printf 'round %d: save %6.3f s   cp && sync %6.3f s   load %s\n' "$round" \
    "$(awk -v n="${saves[-1]}" 'BEGIN { print n / 1e9 }')" \
    "$(awk -v n="${copies[-1]}" 'BEGIN { print n / 1e9 }')" "$(cut -d' ' -f1 /proc/loadavg)"
done
ms=$(median "${saves[@]}")
mc=$(median "${copies[@]}")
awk -v s="$ms" -v c="$mc" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "median: save %.3f s, cp && sync %.3f s, ratio %.2f x (load %s)\n", s / 1e9, c / 1e9, s / c, l }'
