#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the core once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite, whose summary ends the output.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"
