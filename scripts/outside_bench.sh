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

if [[ -z "${SCRIVLET_OUTSIDE_DISPLAY:-}" ]]; then
  "$ROOT/scripts/setup.sh"
  BUILD="$ROOT/build/release"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target scrivlet
  export SCRIVLET_OUTSIDE_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

BINARY="$ROOT/build/release/src/scrivlet"
FILE="${1:-${TMPDIR:-/tmp}/scrivlet-outside-100MiB.txt}"
if [[ $# -eq 0 && ! -f "$FILE" ]]; then
  # 2 M lines of about 51 characters: 100 MiB.
  line='    for (int index = 0; index < count; ++index) sum'
  yes "$line" | head -c $((100 * 1024 * 1024)) >"$FILE.part"
  mv "$FILE.part" "$FILE"
fi

HOME_DIR="$(mktemp -d)"
# The desktop's folders of the run: the entries the window registers stay out of the user's.
export XDG_DATA_HOME="$HOME_DIR/desktop-data" XDG_CONFIG_HOME="$HOME_DIR/desktop-config"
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

TICK=$(getconf CLK_TCK)
# User + system time of every thread of the program, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }

# Waits until the program has used no processor time for 0.5 s; prints the seconds it
# stayed busy.
wait_idle() {
  local start last now quiet=0
  start=$(date +%s%N)
  last=$(cpu_ticks)
  while ((quiet < 5)); do
    sleep 0.1
    now=$(cpu_ticks)
    if ((now == last)); then ((quiet += 1)); else quiet=0; fi
    last=$now
  done
  awk -v s="$start" -v e="$(date +%s%N)" 'BEGIN { printf "%.2f", (e - s) / 1e9 - 0.5 }'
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
# The tip of the day, shown at a first start, would take the keys.
for TIPS in $(xdotool search --name "Tip of the Day" 2>/dev/null || true); do
  # Focused first, then the key without --window: a key sent to a window that closes on its
  # press would stay pressed, and the server would repeat it into the next window.
  xdotool windowfocus --sync "$TIPS" 2>/dev/null && xdotool key Escape || true
done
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
