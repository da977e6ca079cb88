#!/usr/bin/env bash
# Measures from outside the program, as a user meets it, what the start costs: a second start
# handing a file to the running window (from its start to its end, against /bin/true), the
# open of a big file from the command line (until the window is idle, against `cat` of the
# file), the processor time of an idle window, and the open of a file whose first line is
# 48 MiB long (the question answered Yes, until the window is idle). The release build runs
# under its own Xvfb display with a fresh profile; rounds are paired with their reference
# and the figures are ratios of medians. Not part of the tests.
#
#   scripts/start_bench.sh [FILE]     # default: a 100 MiB plain-text file of 2 M lines
# SCRIVLET_BINARY another build of the program; SCRIVLET_START_ROUNDS (15) the hand-overs.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

source "$ROOT/scripts/outside_lib.sh"
outside_start SCRIVLET_START_DISPLAY "$@"

ROUNDS="${SCRIVLET_START_ROUNDS:-15}"
FILE="${1:-${TMPDIR:-/tmp}/scrivlet-outside-100MiB.txt}"
[[ $# -gt 0 ]] || sample_file "$FILE" $((100 * 1024 * 1024))

# Beside the file, not in /tmp: the window follows changes in its documents' folders, and a
# busy /tmp (compilers at work) would be measured with it.
WORK="$(mktemp -d "$(dirname "$FILE")/scrivlet-start-bench.XXXXXX")"
private_desktop "$WORK"
PID=""
stop() {
  if [[ -n "$PID" ]]; then
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
  fi
  PID=""
}
trap 'stop; rm -rf "$WORK"' EXIT

# start_window HOME FILE...: starts the program, waits for its window; sets PID and WINDOW.
start_window() {
  local home=$1
  shift
  SCRIVLET_HOME="$home" "$BINARY" "$@" >>"$WORK/out.log" 2>&1 &
  PID=$!
  WINDOW=""
  for _ in $(seq 1 600); do
    WINDOW=$(xdotool search --onlyvisible --pid "$PID" --name Scrivlet 2>/dev/null | head -n1) \
      && [[ -n "$WINDOW" ]] && break
    sleep 0.05
  done
  [[ -n "$WINDOW" ]] || { echo "start_bench: no window" >&2; exit 1; }
}
echo "load $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

# 1. The hand-over.
mkdir "$WORK/home"
echo text >"$WORK/doc.txt"
start_window "$WORK/home"
wait_quiet 5
close_tips
handovers=()
trues=()
for ((round = 1; round <= ROUNDS; ++round)); do
  start=$(now_ns)
  SCRIVLET_HOME="$WORK/home" "$BINARY" "$WORK/doc.txt" || { echo "start_bench: hand-over failed" >&2; exit 1; }
  handovers+=($(($(now_ns) - start)))
  start=$(now_ns)
  /bin/true
  trues+=($(($(now_ns) - start)))
done
mh=$(median "${handovers[@]}")
mt=$(median "${trues[@]}")
awk -v h="$mh" -v t="$mt" 'BEGIN {
  printf "hand-over: %.1f ms, /bin/true %.1f ms, ratio %.2f x\n", h / 1e6, t / 1e6, h / t }'

# 2. Idle: nothing typed for 12 s (the caret rests after 10), then 30 s measured.
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
sleep 12
before=$(cpu_ticks)
sleep 30
after=$(cpu_ticks)
awk -v t=$((after - before)) -v hz="$TICK" 'BEGIN {
  printf "idle: %.0f ms of processor time in 30 s (%.1f ms every 3 s)\n", t * 1000 / hz, t * 100 / hz }'
stop

# 3. The open of FILE from the command line, to an idle window, against cat.
opens=()
cpus=()
cats=()
for round in 1 2 3; do
  rm -rf "$WORK/home" && mkdir "$WORK/home"
  cat "$FILE" >/dev/null
  start=$(now_ns)
  start_window "$WORK/home" "$FILE"
  wait_quiet 5
  opens+=($(($(now_ns) - start - 500000000)))
  cpus+=($(($(cpu_ticks) * 1000000000 / TICK)))
  stop
  start=$(now_ns)
  cat "$FILE" >/dev/null
  cats+=($(($(now_ns) - start)))
done
mo=$(median "${opens[@]}")
mp=$(median "${cpus[@]}")
mc=$(median "${cats[@]}")
awk -v o="$mo" -v p="$mp" -v c="$mc" -v f="$FILE" -v s="$(stat -c %s "$FILE")" 'BEGIN {
  printf "open %s (%d bytes): idle after %.2f s, %.2f s of processor time; cat %.3f s; ratio %.1f x cat\n", f, s, o / 1e9, p / 1e9, c / 1e9, o / c }'

# 4. One line of 48 MiB: from the answer to the question until the window is idle.
LINE="$WORK/line48.txt"
words='for (int index = 0; index < count; ++index) total += values[index]; // sum of the row '
yes "$words" | tr -d '\n' | head -c $((48 * 1024 * 1024)) >"$LINE" || true
printf '\nthe last line\n' >>"$LINE"
rm -rf "$WORK/home" && mkdir "$WORK/home"
SCRIVLET_HOME="$WORK/home" "$BINARY" "$LINE" >>"$WORK/out.log" 2>&1 &
PID=$!
QUESTION=""
for _ in $(seq 1 600); do
  QUESTION=$(xdotool search --onlyvisible --name "^Confirm" 2>/dev/null | head -n1) \
    && [[ -n "$QUESTION" ]] && break
  sleep 0.05
done
[[ -n "$QUESTION" ]] || { echo "start_bench: no question for the long line" >&2; exit 1; }
xdotool windowfocus --sync "$QUESTION" && xdotool key y
start=$(now_ns)
wait_quiet 5
awk -v s="$start" -v e="$(now_ns)" 'BEGIN {
  printf "long line of 48 MiB: idle %.2f s after the answer\n", (e - s) / 1e9 - 0.5 }'
stop
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
