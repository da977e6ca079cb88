#!/usr/bin/env bash
# Installs the Debian packages Scrivlet needs, only those not yet installed; arguments name
# more packages that a script needs besides (scripts/fuzz.sh: clang and its runtimes).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-svg-dev libqscintilla2-qt6-dev
  libhunspell-dev hunspell-en-us libmythes-dev mythes-en-us hunspell libpcre2-dev
  libuchardet-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick xdotool
  xdg-utils
  desktop-file-utils appstream groff-base
  xdg-utils shared-mime-info
  python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus-bin
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
