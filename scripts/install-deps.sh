#!/usr/bin/env bash
# Installs the Debian packages the build needs and that are missing. With --windows, also the
# MinGW-w64 cross compiler, Wine and what the Windows toolchain build needs, for the Windows check;
# with --package, the package's tools.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core
  qt6-charts-dev libqt6opengl6-dev  # the history view's chart; Qt Charts finds Qt OpenGL
  libcurl4-openssl-dev libssl-dev curl openssl ca-certificates
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev python3-sgp4
  locales-all xvfb strace
  nginx  # the site cache of contrib/nginx, tested in front of a local service
)
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-x86-64 wine64 wine googletest)
  packages+=(libz-mingw-w64-dev qt6-base-dev-tools ninja-build dpkg-dev)
  # The installer, and the check of its scheduled task's definition.
  packages+=(nsis libxml2-dev)
fi
# With --package, also the tools that check the Debian package and draw the icon's pictures.
if [[ "${1:-}" == "--package" ]]; then
  packages+=(lintian desktop-file-utils librsvg2-bin icoutils)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
