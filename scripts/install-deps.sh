#!/usr/bin/env bash
# Installs the Debian packages that are missing for what the option names:
#   --program  only what the program needs to build and run (scripts/build-and-run.sh)
#   (none)     that and what the tests and benchmarks need (scripts/test.sh)
#   --windows  that and the MinGW-w64 cross compiler, Wine and what the Windows toolchain build
#              needs, for the Windows check
#   --package  that and the tools that check the Debian package and draw the icon's pictures
# apt's own progress is shown, as a first install takes minutes; on standard error, so that scripts
# whose output is a path stay usable.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"

program=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core
  libcurl4-openssl-dev curl ca-certificates
)
tests=(
  libssl-dev openssl
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev python3-sgp4
  locales-all xvfb strace
  nginx  # the site cache of contrib/nginx, tested in front of a local service and in its layout
)

packages=("${program[@]}")
case "${1:-}" in
  --program) ;;
  "") packages+=("${tests[@]}") ;;
  --windows)
    packages+=("${tests[@]}" g++-mingw-w64-x86-64 wine64 wine googletest)
    packages+=(libz-mingw-w64-dev qt6-base-dev-tools ninja-build dpkg-dev)
    # The installer, and the check of its scheduled task's definition.
    packages+=(nsis libxml2-dev)
    ;;
  --package) packages+=("${tests[@]}" lintian desktop-file-utils librsvg2-bin icoutils) ;;
  *) echo "unknown option: $1 (--program, --windows or --package)" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update >&2
$sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2
