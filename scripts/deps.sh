#!/usr/bin/env bash
# Installs the Debian 12 packages Quillmoor needs to build, test and run, if any
# is missing: as root directly, otherwise through sudo. The one list of them.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-httpserver-dev qt6-websockets-dev libjs-chart.js
  libsqlite3-dev sqlite3
  postgresql libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  rime-data-wubi
  fonts-arphic-uming fonts-wqy-zenhei fonts-dejavu-core
  xvfb xauth xdotool imagemagick x11-utils curl
  libx11-dev libxtst-dev libxdamage-dev
  poppler-utils
  dpkg-dev lintian appstream
  python3
  clang-14 libclang-rt-14-dev clang-format git
  chromium chromium-driver python3-selenium
  weston qt6-wayland at-spi2-core python3-pyatspi dbus
  ibus ibus-libpinyin fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6
  firefox-esr nodejs
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
# Debian's nodejs comes without npm; a Node.js from elsewhere brings its own,
# which Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
