#!/usr/bin/env bash
# The settings files and Wine's regedit, both ways. The file Orvane writes, imported with
# regedit /S, reads back with reg query exactly as the same values set one by one with reg add;
# a regedit /E export of those values, dropped in as Orvane's file, gives Orvane every value byte
# for byte. A REGEDIT4 file (in the ANSI code page) gives Orvane the same values as it gives
# regedit. Needs Wine (scripts/install-deps.sh --windows); uses the Wine prefix of WINEPREFIX,
# or one of its own that is removed afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."

cmake --preset regedit >/dev/null
cmake --build --preset regedit -j"$(nproc)" --target orvane_regedit_fixture >/dev/null
fixture=$PWD/build-regedit/tests/platform/orvane_regedit_fixture

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
work=$(mktemp -d -t orvane-regedit.XXXXXX)
own_prefix=""
if [[ -z "${WINEPREFIX:-}" ]]; then
  own_prefix=$work/wine
  export WINEPREFIX=$own_prefix
fi
cleanup() {
  [[ -n "$own_prefix" ]] && { wineserver -k 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

# Runs a Wine command with what it prints kept aside, Wine's own error messages among it, and
# shows that only when the command fails.
wine_quietly() {
  if ! WINEDEBUG=fixme-all wine "$@" >"$work/wine-output.txt" 2>&1; then
    echo "*** wine $* failed; it printed:" >&2
    cat "$work/wine-output.txt" >&2
    return 1
  fi
}

key=$("$fixture" key)
mkdir "$work/written" "$work/exported"

# reg query writes in the OEM code page, which cannot show every character: compare, and show a
# difference, only as the two outputs' bytes.
query() {
  if ! wine reg query "$key" /s >"$1" || [[ $(grep -c "REG_" "$1") -lt 10 ]]; then
    echo "*** reg query does not find the values under $key:" >&2
    cat "$1" >&2
    exit 1
  fi
}

# Orvane's file into regedit.
wine reg delete "$key" /f >/dev/null 2>&1 || true
ORVANE_REGISTRY_DIR=$work/written "$fixture" write
(cd "$work/written" && wine_quietly regedit /S HKEY_CURRENT_USER.reg)
query "$work/imported.txt"

# The same values set by reg add, which no file is involved in.
wine_quietly reg delete "$key" /f
while IFS= read -r -d '' subkey && IFS= read -r -d '' name && IFS= read -r -d '' type &&
  IFS= read -r -d '' data; do
  if [[ -z "$name" ]]; then value=(/ve); else value=(/v "$name"); fi
  wine_quietly reg add "$subkey" "${value[@]}" /t "$type" /d "$data" /f
done < <("$fixture" reg-add)
query "$work/added.txt"

if ! cmp -s "$work/imported.txt" "$work/added.txt"; then
  echo "*** regedit /S of Orvane's settings file gives other values than reg add:" >&2
  diff <(od -c "$work/imported.txt") <(od -c "$work/added.txt") >&2 || true
  exit 1
fi
echo "regedit imports Orvane's settings file exactly"

# regedit's export as Orvane's file.
(cd "$work/exported" && wine_quietly regedit /E HKEY_CURRENT_USER.reg "$key")
if ! ORVANE_REGISTRY_DIR=$work/exported "$fixture" check; then
  echo "*** Orvane reads regedit's export with other values" >&2
  exit 1
fi
echo "Orvane reads regedit's export exactly"

# A REGEDIT4 file, read by Orvane and, through regedit /S and /E, by regedit.
mkdir "$work/regedit4" "$work/regedit4-exported"
ORVANE_REGISTRY_DIR=$work/regedit4 "$fixture" write-regedit4
ansi_key=$("$fixture" regedit4-key)
wine reg delete "$ansi_key" /f >/dev/null 2>&1 || true
(cd "$work/regedit4" && wine_quietly regedit /S HKEY_CURRENT_USER.reg)
(cd "$work/regedit4-exported" && wine_quietly regedit /E HKEY_CURRENT_USER.reg "$ansi_key")
for folder in regedit4 regedit4-exported; do
  if ! ORVANE_REGISTRY_DIR=$work/$folder "$fixture" check-regedit4; then
    echo "*** the REGEDIT4 file ($folder) does not give the values it should" >&2
    exit 1
  fi
done
echo "Orvane reads a REGEDIT4 file as regedit does"
