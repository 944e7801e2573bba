#!/usr/bin/env bash
# Installs what the program needs and is missing, builds it (build/src/app/Orvane) and starts it
# in the user's data folder, where its files go until other folders are chosen, so that nothing
# it writes lands in the source tree. Usage:
#   scripts/build-and-run.sh [-j JOBS] [ARGUMENT ...]
# -j: how many compilers run at once; by default half the processors, at most 4, so that the
# computer stays usable meanwhile. The arguments are passed to the program.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) / 2 ))
(( jobs > 4 )) && jobs=4
(( jobs < 1 )) && jobs=1
case "${1:-}" in
  -j) jobs=$2; shift 2 ;;
  -j*) jobs=${1#-j}; shift ;;
esac
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "build-and-run.sh: -j takes a number of jobs" >&2
  exit 2
fi

scripts/install-deps.sh --program
cmake --preset program >/dev/null
cmake --build --preset program -j"$jobs"

program=$PWD/build/src/app/Orvane
# As the program chooses it: a relative XDG_DATA_HOME does not count.
data_home=${XDG_DATA_HOME:-}
[[ "$data_home" == /* ]] || data_home=$HOME/.local/share
mkdir -p "$data_home"
mkdir -p -m 700 "$data_home/orvane"
cd "$data_home/orvane"
exec "$program" "$@"
