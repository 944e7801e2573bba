#!/usr/bin/env bash
# Cross-builds Orvane.exe against the static Qt and libcurl of scripts/windows-toolchain.sh (built
# first when missing, which takes long) and packs what a Windows user needs into
# build-windows-program/Orvane-<version>-win64.zip: Orvane.exe and curl.exe, which need no DLL, the
# README as text, the licences of Qt and curl, and the definition of the scheduled task that
# refreshes the element sets every eight hours, in the UTF-16 that Task Scheduler reads. Prints the
# zip's path.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."
prefix=$(scripts/windows-toolchain.sh)
build=build-windows-program

cmake --preset windows-program -DORVANE_WINDOWS_PREFIX="$prefix" >&2
cmake --build --preset windows-program -j"$(nproc)" --target Orvane >&2

version=$(sed -n 's/^project(Orvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=Orvane-$version-win64
staging=$build/zip/$name
rm -rf "$build/zip"
mkdir -p "$staging/licences"
cp "$build/src/app/Orvane.exe" "$build/src/app/curl.exe" "$staging/"
sed 's/$/\r/' README.md >"$staging/README.txt"
cmake -DSOURCE=packaging/windows/Orvane-task.xml -DOUTPUT="$staging/Orvane-task.xml" \
  -P cmake/windows/TaskDefinitionUtf16.cmake >&2
cp -r "$prefix/licences/qtbase" "$staging/licences/Qt"
cp -r "$prefix/licences/curl" "$staging/licences/curl"

zip=$PWD/$build/$name.zip
rm -f "$zip"
(cd "$build/zip" && cmake -E tar cf "$zip" --format=zip "$name")
echo "$zip"
