#!/usr/bin/env bash
# Builds the Debian package from a release build and checks it as Debian checks its own:
# lintian --pedantic must find no error and no warning (informational and pedantic remarks
# are shown, not failed on).
#   scripts/lint_package.sh [BUILD_DIR]      (default build/release, the one run.sh makes)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh" lintian

BUILD="${1:-$ROOT/build/release}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSCRIVLET_TESTS=OFF -DSCRIVLET_BENCH=OFF -DSCRIVLET_WERROR=ON >/dev/null
cmake --build "$BUILD"

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
deb=$(echo "$OUT"/*.deb)
[[ -f "$deb" ]] || { echo "lint_package: cpack made no package" >&2; exit 1; }

# The about box opens the address the package gives as its home page.
homepage=$(dpkg-deb -f "$deb" Homepage)
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/libexec/scrivlet/scrivlet-window | strings -a -el | grep -xF "$homepage" >/dev/null \
  || { echo "lint_package: the program does not show the home page $homepage" >&2; exit 1; }

report=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1) || true
echo "lint_package: lintian --pedantic $(basename "$deb")"
[[ -z "$report" ]] || echo "$report"
if grep -q '^[EW]:' <<<"$report"; then
  echo "lint_package: lintian found errors or warnings" >&2
  exit 1
fi
echo "lint_package: no errors, no warnings"
