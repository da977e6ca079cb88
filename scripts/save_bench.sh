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

if [[ -z "${SCRIVLET_SAVE_DISPLAY:-}" ]]; then
  if [[ -z "${SCRIVLET_BINARY:-}" ]]; then
    "$ROOT/scripts/setup.sh"
    BUILD="$ROOT/build/release"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD" --target scrivlet
  fi
  export SCRIVLET_SAVE_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

BINARY="${SCRIVLET_BINARY:-$ROOT/build/release/src/scrivlet}"
ROUNDS="${SCRIVLET_SAVE_ROUNDS:-7}"
FILE="${1:-${TMPDIR:-/tmp}/scrivlet-save-200MB.txt}"
if [[ $# -eq 0 && ! -f "$FILE" ]]; then
  line='    for (int index = 0; index < count; ++index) sum'
  yes "$line" | head -c 200000000 >"$FILE.part"
  mv "$FILE.part" "$FILE"
fi

# On the same file system as the file, so that the copy and the save write the same disk.
WORK="$(mktemp -d "$(dirname "$FILE")/scrivlet-save-bench.XXXXXX")"
HOME_DIR="$WORK/home"
# The desktop's folders of the run: the entries the window registers stay out of the user's.
export XDG_DATA_HOME="$WORK/desktop-data" XDG_CONFIG_HOME="$WORK/desktop-config"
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

now_ns() { date +%s%N; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
# Waits until the program has used no processor time for 0.3 s.
wait_idle() {
  local last now quiet=0
  last=$(cpu_ticks)
  while ((quiet < 3)); do
    sleep 0.1
    now=$(cpu_ticks)
    if ((now == last)); then ((quiet += 1)); else quiet=0; fi
    last=$now
  done
}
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
wait_idle
# The tip of the day, shown at a first start, would take the keys.
for TIPS in $(xdotool search --name "Tip of the Day" 2>/dev/null || true); do
  # Focused first, then the key without --window: a key sent to a window that closes on its
  # press would stay pressed, and the server would repeat it into the next window.
  xdotool windowfocus --sync "$TIPS" 2>/dev/null && xdotool key Escape || true
done
sleep 0.5
xdotool windowfocus --sync "$WINDOW"
sleep 0.3

echo "file: $FILE ($(stat -c %s "$FILE") bytes), $ROUNDS rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
saves=()
copies=()
for ((round = 1; round <= ROUNDS; ++round)); do
  xdotool key --window "$WINDOW" x
  wait_title modified
  wait_idle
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
  wait_idle
  sync
  start=$(now_ns)
  cp "$DOC" "$WORK/copy" && sync
  copies+=($(($(now_ns) - start)))
  printf 'round %d: save %6.3f s   cp && sync %6.3f s   load %s\n' "$round" \
    "$(awk -v n="${saves[-1]}" 'BEGIN { print n / 1e9 }')" \
    "$(awk -v n="${copies[-1]}" 'BEGIN { print n / 1e9 }')" "$(cut -d' ' -f1 /proc/loadavg)"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms=$(median "${saves[@]}")
mc=$(median "${copies[@]}")
awk -v s="$ms" -v c="$mc" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "median: save %.3f s, cp && sync %.3f s, ratio %.2f x (load %s)\n", s / 1e9, c / 1e9, s / c, l }'
