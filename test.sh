#!/usr/bin/env bash
# Builds a debug build with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

BUILD=build/debug
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSCRIVLET_SANITIZE=ON \
  -DSCRIVLET_WERROR=ON >/dev/null
cmake --build "$BUILD"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" --output-on-failure -j2 "$@"

# The Debian package as Debian checks it, on a full run where lintian is installed (it is
# not one of setup.sh's packages): no lintian error or warning.
if (($# == 0)) && command -v lintian >/dev/null; then
  scripts/lint_package.sh "$PWD/build/package"
fi
