#!/usr/bin/env bash
# Runs scripts/test.sh once more in a copy of the repository's files placed alone in a temporary
# folder, with fresh build folders, so that a build, test or benchmark that needs anything outside
# the repository fails here rather than on a fresh clone.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."

scratch=$(mktemp -d -t orvane-copy.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/orvane"
git ls-files -z | tar --null --files-from=- -cf - | tar -xf - -C "$scratch/orvane"
echo "Testing a copy of the repository in $scratch/orvane"
"$scratch/orvane/scripts/test.sh"
