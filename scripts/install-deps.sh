#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
  qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  qt6-documentation-tools qt6-tools-dev
  libfftw3-dev libliquid-dev libtelnet-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang clang-format
  socat xvfb xauth dbus
  pulseaudio pulseaudio-utils
  libdbd-xbase-perl dbview sharutils
  libhamlib-utils
  direwolf  # its decode_aprs checks the APRS parser (tests only)
  libcsv-dev qt6-charts-dev libqt6opengl6-dev
  qt6-webengine-dev  # the browser window
  trustedqsl  # its Cabrillo reader checks the logs we write (tests only)
  poppler-utils
  fonts-dejavu-core
  # The Debian package (scripts/package.sh) and its checks (tests/package)
  dpkg-dev lintian desktop-file-utils appstream file man-db procps
  libqt6sql6-sqlite  # the help collection's SQL driver: the package needs it
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The second ADIF reader that checks our ADIF exports (tests only), from the
# npm registry with the machine's own node and npm, pinned by its lock file.
adif_check="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/adif-check"
if [ -f "$adif_check/node_modules/.package-lock.json" ] \
  && [ "$adif_check/node_modules/.package-lock.json" -nt "$adif_check/package-lock.json" ]; then
  :
elif command -v npm >/dev/null 2>&1; then
  npm ci --prefix "$adif_check" --no-audit --no-fund --loglevel=error
else
  echo "install-deps: npm not found; the ADIF export check (tests/adif-check) cannot be installed" >&2
fi
