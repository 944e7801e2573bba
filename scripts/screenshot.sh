#!/usr/bin/env bash
# Builds the program and draws its window, as a user sees it after choosing a few groups and
# folders, into docs/screenshot.png. Needs no display: the window is drawn offscreen, with
# settings kept in a temporary folder so that the user's own are never read or changed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
picture=$PWD/docs/screenshot.png

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target Orvane
program=$(realpath "$build/src/app/Orvane")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s\r\n' \
  'Windows Registry Editor Version 5.00' \
  '' \
  '[HKEY_CURRENT_USER\Software\Brenmoor\Orvane]' \
  '"Groups"="Amateur,Stations,Weather"' \
  '"SaveGroupPath"="/home/observer/tle/"' \
  '"HistoricPath"="/home/observer/tle/historic/"' \
  '' >"$scratch/HKEY_CURRENT_USER.reg"

mkdir -p "$(dirname "$picture")"
cd "$scratch"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  ORVANE_REGISTRY_DIR="$scratch" ORVANE_SCREENSHOT="$picture" timeout 60 "$program"
echo "Saved $picture"
