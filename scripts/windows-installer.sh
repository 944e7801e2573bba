#!/usr/bin/env bash
# Builds the Windows installer, build-windows-program/Orvane-<version>-win64-setup.exe, with NSIS
# from the files of the Windows zip (scripts/windows-zip.sh, which builds the zip first). Prints
# the installer's path.
#   --zip FILE       make it from this zip instead
#   --version VERSION  declare this version instead of the program's (the Windows check makes an
#                    "older" installer of the same files to test upgrades)
#   --output FILE    write it there instead
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
zip="" version="" output=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --zip) zip=$(realpath "$2") ;;
    --version) version=$2 ;;
    --output) output=$(realpath -m "$2") ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift 2
done
cd "$(dirname "$0")/.."
[[ -n "$zip" ]] || zip=$(scripts/windows-zip.sh)

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
source=$unpacked/$(basename "$zip" .zip)

# Settings > Apps shows the publisher and the version of the program's own version resource.
resource=$(x86_64-w64-mingw32-windres -i "$source/Orvane.exe" -O rc)
resource_value() { sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"\$/\1/p" <<<"$resource" | head -n 1; }
publisher=$(resource_value CompanyName)
[[ -n "$version" ]] || version=$(resource_value FileVersion)
if [[ -z "$publisher" || -z "$version" ]]; then
  echo "$source/Orvane.exe has no CompanyName or FileVersion in its version resource" >&2
  exit 1
fi

# The installer's own numeric version has four parts; a version given with fewer gets zeros.
numbers=$version
while [[ $(tr -cd . <<<"$numbers" | wc -c) -lt 3 ]]; do numbers+=.0; done

[[ -n "$output" ]] || output=$PWD/build-windows-program/Orvane-$version-win64-setup.exe
mkdir -p "$(dirname "$output")"
makensis -V2 -WX -DVERSION="$version" -DVERSION_NUMBERS="$numbers" -DPUBLISHER="$publisher" -DSOURCE="$source" \
  -DICON="$PWD/packaging/orvane.ico" -DOUTFILE="$output" packaging/windows/Orvane.nsi >&2
echo "$output"
