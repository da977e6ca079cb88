#!/usr/bin/env bash
# Builds a release build and runs the benchmarks (not part of the tests).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCRIVLET_TESTS=OFF \
  -DSCRIVLET_BENCH=ON -DSCRIVLET_WERROR=ON >/dev/null
cmake --build "$BUILD"
# Let glibc back large buffers (a big document's text) with huge pages: on machines where
# page faults are slow this halves the time to open a 100 MiB file.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
export QT_QPA_PLATFORM=offscreen
for bench in "$BUILD"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
