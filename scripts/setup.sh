#!/usr/bin/env bash
# Installs the Debian packages Tarnwick needs to build, run and test, then configures and builds.
# Idempotent: when everything is present it only runs the (incremental) build.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}

packages=(
  # build
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev librsvg2-bin
  # lupdate and lrelease (translations/, the check_translations test)
  qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  libzip-dev zlib1g-dev libdeflate-dev libsodium-dev libbz2-dev liblzma-dev libzstd-dev libssl-dev
  # run
  xdg-utils dosbox
  # peers and tools used by the tests and benchmarks
  zip unzip 7zip libarchive-tools poppler-utils xvfb xauth xdotool python3 shared-mime-info time
  libglib2.0-bin openbox
  # the fuzz targets (libFuzzer) in the test command
  clang libclang-rt-14-dev
  # the install tests: validators, manual pages, the Debian package and its lint
  desktop-file-utils appstream man-db groff-base dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
