#!/usr/bin/env bash
# Checks the program as a screen reader sees it: starts it on its own X display, session bus
# and accessibility bus, with a fresh profile and a file from the command line, and reads it
# through AT-SPI (scripts/atspi_check.py). Needs no desktop; not part of ./test.sh.
#   scripts/atspi_check.sh [PROGRAM]      (default build/debug/src/scrivlet)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"

PROGRAM="$(realpath "${1:-$ROOT/build/debug/src/scrivlet}")"
[[ -x "$PROGRAM" ]] || { echo "atspi_check: no program at $PROGRAM" >&2; exit 1; }
SCRIVLET_HOME=$(mktemp -d)
export SCRIVLET_HOME
trap 'rm -rf "$SCRIVLET_HOME"' EXIT
FILE="$SCRIVLET_HOME/notes.txt"
printf 'First line of the notes.\nSecond line.\nThe last line: ' >"$FILE"

# The accessibility bus is started by hand: the session has no desktop to start it.
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  trap "kill $launcher 2>/dev/null" EXIT
  sleep 1
  /usr/bin/python3 "$0" "$1" "$2"
' "$ROOT/scripts/atspi_check.py" "$PROGRAM" "$FILE"
