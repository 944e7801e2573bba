#!/usr/bin/env bash
# Cross-builds the Qt-free core and its tests for 64-bit Windows with MinGW-w64 and runs the tests
# under Wine, in a Wine prefix of their own that is removed afterwards, and checks the scheduled
# task's definition. Then builds the Windows zip of the whole program and the installer made from
# it, and runs them under Wine against local servers (tests/wine), each test program in a prefix of
# its own. Needs no display.
#   --core   only the core, its tests and the task's definition, without the Qt and libcurl for
#            Windows that the whole program needs (their first build takes long, see
#            scripts/windows-toolchain.sh)
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
jobs=$(nproc)

cmake --preset windows-core >/dev/null
cmake --build --preset windows-core -j"$jobs"

WINEPREFIX=$(mktemp -d -t orvane-wine.XXXXXX)
# No Mono or Gecko: the prefix is made without asking to download them.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes its ANSI code page from the Unix locale: an English one gives 1252, as on most
# Western Windows systems.
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# A persistent, warmed-up wineserver: otherwise every test program waits for Wine's helper
# processes to start and stop, and CTest can hang on them.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1

scripts/regedit-roundtrip.sh
ctest --preset windows-core -j"$jobs"

# The packages' tests run on this machine; the task's definition needs no Windows build.
host_build() {
  cmake --preset wine-host -DORVANE_WINDOWS_PACKAGE_TESTS=ON "$@" >/dev/null
}
host_build -DORVANE_WINDOWS_ZIP= -DORVANE_WINDOWS_INSTALLER= -DORVANE_WINDOWS_OLDER_INSTALLER=
cmake --build --preset wine-host -j"$jobs" --target orvane_task_definition_tests
(cd build-wine-host && ctest --output-on-failure -R '^TaskDefinition\.')

[[ "${1:-}" == "--core" ]] && exit 0
zip=$(scripts/windows-zip.sh)
installer=$(scripts/windows-installer.sh --zip "$zip")
# The same files declaring an older version, to install over.
older=$(scripts/windows-installer.sh --zip "$zip" --version 1.0.0.0 \
  --output build-windows-program/older/Orvane-1.0.0.0-win64-setup.exe)
host_build -DORVANE_WINDOWS_ZIP="$zip" -DORVANE_WINDOWS_INSTALLER="$installer" \
  -DORVANE_WINDOWS_OLDER_INSTALLER="$older"
cmake --build --preset wine-host -j"$jobs" --target orvane_wine_program_tests orvane_wine_installer_tests
(cd build-wine-host && ctest --output-on-failure -R '^orvane_wine_(program|installer)_tests$')
