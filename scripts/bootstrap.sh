#!/usr/bin/env bash
# Installs what building and testing need, and nothing twice: the Debian packages that are missing,
# then the web tier's npm packages when package-lock.json changed since the last install.
# The GStreamer plugins carry WebKit's Web Audio (the chimes): app source and sink, audio
# conversion and resampling, and autoaudiosink, which falls back to a fake sink on a machine
# without a sound card, so an audio context still runs there. The colour emoji font draws the
# emoji people put in list names (without it they are empty boxes); wmctrl is how the display
# tests ask a window manager to change a window's state, as a user's desktop would.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git python3
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev libpng-dev nlohmann-json3-dev libsimdjson-dev
  libcurl4-openssl-dev
  libsecret-1-dev libdbusmenu-glib-dev libkeybinder-3.0-dev libsodium-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  nodejs npm chromium
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick trayer openbox libx11-dev libxtst-dev libxdamage-dev
  xserver-xorg-core xserver-xorg-video-dummy
  dbus dbus-x11 gnome-keyring libsecret-tools minisign librsvg2-bin ca-certificates openssl
  fonts-dejavu-core fonts-noto-color-emoji libglib2.0-bin wmctrl
  at-spi2-core python3-gi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from outside Debian's packages; any node >= 20.19 with npm serves.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/#nodejs/}"); missing=("${missing[@]/#npm/}")
fi
read -r -a missing <<<"${missing[*]}"
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

stamp=web/node_modules/.lock-stamp
want=$(sha256sum web/package-lock.json | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  echo "bootstrap: npm ci"
  (cd web && npm ci --no-audit --no-fund)
  echo "$want" >"$stamp"
fi
