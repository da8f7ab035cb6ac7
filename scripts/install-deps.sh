#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ossiline need, if any is missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev libgl-dev libzip-dev zlib1g-dev libpugixml-dev libdeflate-dev
    libgtest-dev libgmock-dev
    libvisio-tools fonts-liberation
    librevenge-dev libvisio-dev qt6-svg-dev
    xvfb xauth
    help2man desktop-file-utils dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
