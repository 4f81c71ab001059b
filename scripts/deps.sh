#!/usr/bin/env bash
# Installs the Debian packages Snipdock needs to build, run and test, when any is missing.
# This is the one package list; run.sh and test.sh both source it.
set -euo pipefail

SNIPDOCK_PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang clang-format clang-tidy libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libqt6svg6 qt6-image-formats-plugins
  libcurl4-openssl-dev
  libsodium-dev minisign
  libnuspell-dev hunspell-en-us hunspell-de-de
  libcanberra-dev sound-theme-freedesktop
  xvfb xauth x11-utils imagemagick
  fonts-dejavu-core # more than one font family: the tests that choose another font in the font box
  python3 python3-pyftpdlib python3-openssl openssl postgresql
  desktop-file-utils appstream dpkg-dev file
  syncthing # the synced data folder's end-to-end test: two real Syncthing instances on loopback
  # Quick access: XTest for the picker's paste and the key tests, xclip to read the clipboard in
  # tests, a private session bus for the portal shortcut test, a window manager for --hidden.
  libxtst-dev xclip dbus-daemon openbox
  # The main window under a window manager, and what a screen reader reads of it (tests/x11)
  xdotool at-spi2-core python3-pyatspi trayer
  dbus dunst # reminders as desktop notifications and resume: a private bus and a real notification daemon in tests
  tzdata # due dates across daylight saving time: tests run cases in four named time zones
  # Wayland: the compositor's protocols (data-control, virtual keyboard, window list) and the tests
  # under a real compositor: sway headless with XWayland, mako, wl-clipboard, Qt's Wayland platform
  libwayland-dev libxkbcommon-dev wayland-protocols qt6-wayland sway xwayland mako-notifier wl-clipboard
  kwin-wayland plasma-wayland-protocols # the same tests under KWin (--virtual), its test keyboard through fake input
)

snipdock_missing_packages() {
  local missing=()
  for p in "${SNIPDOCK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

snipdock_install_deps() {
  local missing
  missing=$(snipdock_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: $missing" >&2; return 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  # shellcheck disable=SC2086
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  snipdock_install_deps
fi
