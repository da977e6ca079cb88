#!/usr/bin/env bash
# Installs a build into a temporary folder, as a package would, and checks what a desktop
# needs of it: the program, the desktop entry, the icons, the metainfo and the manual page,
# each present and passing its standard checker without a single remark.
#   scripts/check_install.sh BUILD_DIR
set -euo pipefail
BUILD=$1
STAGE=$(mktemp -d)
trap 'rm -rf "$STAGE"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR="$STAGE" cmake --install "$BUILD" --prefix /usr >/dev/null
ROOT="$STAGE/usr"
SHARE="$ROOT/share"
DESKTOP="$SHARE/applications/scrivlet.desktop"
METAINFO="$SHARE/metainfo/com.tavrix.scrivlet.metainfo.xml"
MAN="$SHARE/man/man1/scrivlet.1.gz"

[[ -x "$ROOT/bin/scrivlet" ]] || fail "no program in bin/"
for f in "$DESKTOP" "$METAINFO" "$MAN" "$SHARE/icons/hicolor/scalable/apps/scrivlet.svg"; do
  [[ -s "$f" ]] || fail "missing ${f#"$STAGE"}"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$SHARE/icons/hicolor/${size}x${size}/apps/scrivlet.png"
  [[ -s "$png" ]] || fail "missing ${png#"$STAGE"}"
  got=$(identify -format '%wx%h' "$png")
  [[ "$got" == "${size}x${size}" ]] || fail "${png#"$STAGE"} is $got"
done

out=$(desktop-file-validate "$DESKTOP" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --strict --pedantic "$METAINFO" 2>&1) \
  || fail "appstreamcli validate: $out"
if grep -q '^[EWIP]:' <<<"$out"; then fail "appstreamcli validate: $out"; fi
out=$(appstreamcli validate-tree --no-net --strict --pedantic "$STAGE" 2>&1) \
  || fail "appstreamcli validate-tree: $out"
if grep -q '^[EWIP]:' <<<"$out"; then fail "appstreamcli validate-tree: $out"; fi

out=$(zcat "$MAN" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1) || fail "groff: $out"
[[ -z "$out" ]] || fail "the manual page: $out"

# The desktop entry starts the installed program; --version needs no display.
grep -qx 'Exec=scrivlet %F' "$DESKTOP" || fail "the entry does not start scrivlet with files"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/bin/scrivlet" --version)
[[ "$version" == "Scrivlet 2.1.4" ]] || fail "the installed program says '$version'"

# The manual page names every option --help names.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/bin/scrivlet" --help)
page=$(zcat "$MAN" | groff -man -Tascii -rLL=500n -rHY=0 -P-cbou 2>/dev/null)
options=$(sed -nE 's/^ +([-+][^ ,]*(, -[^ ]+)?).*/\1/p' <<<"$help" | tr -d ',' | tr ' ' '\n')
[[ -n "$options" ]] || fail "--help names no option"
for option in $options; do
  grep -qF -- "$option" <<<"$page" || fail "the manual page does not name $option"
done
echo "check_install: the installed files are complete and valid"
