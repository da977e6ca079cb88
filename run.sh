#!/usr/bin/env bash
# Builds a release build and starts Scrivlet with the given files.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"

BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSCRIVLET_TESTS=OFF -DSCRIVLET_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target scrivlet

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "run.sh: to try Scrivlet headless, run it under xvfb-run: xvfb-run ./run.sh FILE..." >&2
  exit 1
fi
# Let glibc back large buffers (a big document's text) with huge pages: on machines where
# page faults are slow this halves the time to open a 100 MiB file.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
exec "$BUILD/src/scrivlet" "$@"
