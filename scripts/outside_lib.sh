# What the benchmarks that measure the program from outside share; sourced by them.
# Each runs the release program under its own Xvfb display, as a user meets it.

# outside_start GUARD ARGS...: builds the release program (unless SCRIVLET_BINARY names
# another build) and runs the calling script again under its own Xvfb display; returns at
# once when it already runs there. Sets BINARY.
outside_start() {
  local guard=$1
  shift
  if [[ -z "${!guard:-}" ]]; then
    if [[ -z "${SCRIVLET_BINARY:-}" ]]; then
      "$ROOT/scripts/setup.sh"
      local build="$ROOT/build/release"
      cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
      cmake --build "$build" --target scrivlet
    fi
    export "$guard=1"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
  fi
  BINARY="${SCRIVLET_BINARY:-$ROOT/build/release/src/scrivlet}"
}

# sample_file PATH BYTES: a plain-text file of short lines of code, made once.
sample_file() {
  [[ -f "$1" ]] && return 0
  local line='    for (int index = 0; index < count; ++index) sum'
  yes "$line" | head -c "$2" >"$1.part" || true
  mv "$1.part" "$1"
}

# private_desktop FOLDER: the desktop's folders of the run, so that the entries the window
# registers stay out of the user's.
private_desktop() {
  export XDG_DATA_HOME="$1/desktop-data" XDG_CONFIG_HOME="$1/desktop-config"
}

now_ns() { date +%s%N; }
TICK=$(getconf CLK_TCK)
# User + system time of every thread of the program (PID), in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
# wait_quiet TENTHS: waits until the program has used no processor time for TENTHS tenths
# of a second.
wait_quiet() {
  local last now quiet=0
  last=$(cpu_ticks)
  while ((quiet < $1)); do
    sleep 0.1
    now=$(cpu_ticks)
    if ((now == last)); then ((quiet += 1)); else quiet=0; fi
    last=$now
  done
}
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Closes the tip of the day a first start shows. Focused first, then the key without
# --window: a key sent to a window that closes on its press would stay pressed, and the
# server would repeat it into the next window.
close_tips() {
  local tips
  for tips in $(xdotool search --name "Tip of the Day" 2>/dev/null || true); do
    xdotool windowfocus --sync "$tips" 2>/dev/null && xdotool key Escape || true
  done
  sleep 0.3
}
