#!/usr/bin/env bash
# Builds the Debian package build-package/orvane_<version>_amd64.deb and checks it: lintian finds
# no error, the desktop entry is valid, the curl link leads to the program of the curl package it
# depends on, and the program unpacked from it runs an automatic run to the end against a local
# server, as the end-to-end test starts the built program.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-deps.sh --package
build=build-package

# Only what the package holds and the test that runs it are built.
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)" \
  --target Orvane orvane_documents orvane_program_tests
rm -f "$build"/orvane_*.deb
(cd "$build" && cpack -G DEB | grep -v '^CPack: - ')
deb=$(echo "$build"/orvane_*_amd64.deb)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

echo "Checking the package with lintian"
lintian --fail-on error "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/orvane.desktop"
program=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$root/usr/lib/systemd/user/orvane.service")
[[ -x "$root$program" ]] || { echo "The service starts $program, which the package lacks"; exit 1; }

# The link beside the program leads, on an installed system, to the curl package's program.
link=usr/lib/orvane/curl
curl=$(realpath -m "/$(dirname "$link")/$(readlink "$root/$link")")
dpkg-deb --field "$deb" Depends | grep -Eq '(^|, )curl(,|$)'
dpkg-query --search "$curl" | grep -q '^curl: '
# Where that package puts it in the unpacked tree too, the link resolves there.
mkdir -p "$root$(dirname "$curl")"
ln -s "$curl" "$root$curl"
[[ -x "$root/$link" ]] || { echo "$link does not resolve in the unpacked package"; exit 1; }

echo "Running the unpacked program: $root$program /AUTO"
ORVANE_PROGRAM="$root$program" "$build/tests/app/orvane_program_tests" \
  --gtest_filter='ScheduledRunTest.FirstRun*'
echo "Package checked: $deb"
