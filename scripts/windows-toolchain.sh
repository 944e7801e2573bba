#!/usr/bin/env bash
# Builds what the Windows program links against and ships beside it: a static Qt (Core, Gui, Widgets,
# the windows and offscreen platforms, the Windows styles) and a static libcurl using Schannel, plus
# curl.exe, cross-compiled for x86_64-w64-mingw32 from Debian's own source packages of the Qt and curl
# that this machine has installed. Debian's Qt serves as the host tools, so both must be one version.
#
# The result goes to a prefix outside the repository whose name is made of the two source versions,
# the compiler version and a digest of the configure flags; a prefix that is complete is
# left as it is, so running this again costs nothing. An interrupted build resumes where it stopped.
#
#   scripts/windows-toolchain.sh                 build when needed, then print the prefix
#   scripts/windows-toolchain.sh --print-prefix  print the prefix only (it may not exist yet)
#
# ORVANE_CACHE (default ~/.cache/orvane) is the folder the sources, build trees and prefixes live in.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${ORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane}
target=x86_64-w64-mingw32
toolchain_file=$repo/cmake/toolchain-mingw64.cmake

qt_flags=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_pkg_config=OFF
  # Only Core, Gui and Widgets.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  # FEATURE_opengl=OFF alone leaves dynamic OpenGL on, which the windows platform then fails on.
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  # Debian's source lacks the tablet (wintab) headers; direct2d itself carries the DirectWrite font
  # database that the windows platform needs, so only its 1.1 paint engine goes.
  -DFEATURE_direct2d1_1=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
  # The libraries bundled in the source, not the build machine's.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_md4c=OFF
)
curl_flags=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=ON -DBUILD_TESTING=OFF
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF
  -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF -DENABLE_UNICODE=ON
  -DCURL_ZLIB=ON -DZLIB_USE_STATIC_LIBS=ON -DZLIB_LIBRARY=/usr/$target/lib/libz.a
)

installed_version() { dpkg-query -W -f='${source:Version}' "$1"; }
qt_version=$(installed_version qt6-base-dev)
curl_version=$(installed_version libcurl4-openssl-dev 2>/dev/null || installed_version curl)
compiler_version=$(dpkg-query -W -f='${Version}' "g++-mingw-w64-x86-64-posix" 2>/dev/null ||
  "$target-g++-posix" -dumpfullversion)
flags_digest=$(printf '%s\n' "${qt_flags[@]}" -- "${curl_flags[@]}" | sha256sum | cut -c1-12)
key="qt${qt_version}-curl${curl_version}-gcc${compiler_version}-${flags_digest}"
key=${key//[^A-Za-z0-9.+_-]/_}
prefix=$cache/mingw64-$key
stamp=$prefix/.complete

if [[ "${1:-}" == "--print-prefix" ]]; then
  echo "$prefix"
  exit 0
fi
if [[ -f "$stamp" ]]; then
  echo "$prefix"
  exit 0
fi

"$repo/scripts/install-deps.sh" --windows >&2
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# apt-get source needs a deb-src entry for the suites the binaries come from.
if ! apt-get indextargets --format '$(CREATED_BY)' | grep -qx Sources; then
  list=/etc/apt/sources.list.d/debian.sources
  entry=/etc/apt/sources.list.d/orvane-deb-src.sources
  if [[ -f "$list" ]]; then
    sed 's/^Types:.*/Types: deb-src/' "$list" | $sudo tee "$entry" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee "${entry%.sources}.list" >/dev/null
  fi
  apt_get update -qq >&2
fi

sources=$cache/sources
work=$cache/build-$key
mkdir -p "$sources" "$work"
(cd "$sources" && apt-get source -qq --download-only "qt6-base=$qt_version" "curl=$curl_version") >&2

# Unpacks a Debian source package with Debian's patches applied.
unpack() {
  local package=$1 version=$2 folder=$3
  [[ -f "$folder/.unpacked" ]] && return
  rm -rf "$folder"
  dpkg-source --no-check -x "$sources/${package}_${version#*:}.dsc" "$folder" >&2
  touch "$folder/.unpacked"
}
unpack qt6-base "$qt_version" "$work/qtbase"
unpack curl "$curl_version" "$work/curl"

# A prefix without its stamp is a leftover of an interrupted install.
rm -rf "$prefix"
jobs=$(nproc)
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_INSTALL_PREFIX="$prefix")

cmake -S "$work/qtbase" -B "$work/qtbase-build" "${common[@]}" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_flags[@]}" >&2
cmake --build "$work/qtbase-build" -j"$jobs" >&2
cmake --install "$work/qtbase-build" >&2

cmake -S "$work/curl" -B "$work/curl-build" "${common[@]}" "${curl_flags[@]}" >&2
cmake --build "$work/curl-build" -j"$jobs" >&2
cmake --install "$work/curl-build" >&2

# The licences that must travel with the program.
mkdir -p "$prefix/licences/qtbase" "$prefix/licences/curl"
cp "$work/qtbase/LICENSES/"*.txt "$work/qtbase/debian/copyright" "$prefix/licences/qtbase/"
cp "$work/curl/COPYING" "$work/curl/debian/copyright" "$prefix/licences/curl/"

echo "$key" >"$stamp"
rm -rf "$work"
echo "$prefix"
