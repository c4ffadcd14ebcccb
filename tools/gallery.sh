#!/usr/bin/env bash
# The README's gallery: the picture of every example (examples/NAME.txt)
# rendered headless at full speed with --snapshot into docs/gallery/NAME.png,
# and the run of the animated example (--record) as docs/gallery/NAME.gif.
# Run it again after any change that alters a picture.
#
#   tools/gallery.sh [BUILD_DIR]     (default $VORTANEX_BUILD_DIR, else build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VORTANEX_BUILD_DIR:-$root/build}}
program=$build/vortanex
[[ -x $program ]] || { echo "gallery: no program at $program (build it first)" >&2; exit 1; }
mkdir -p "$root/docs/gallery"
animated=figure_eight
for example in "$root"/examples/*.txt; do
  name=$(basename "$example" .txt)
  "$program" --display headless --speed max --snapshot "$root/docs/gallery/$name.png" < "$example" > /dev/null
  echo "docs/gallery/$name.png"
  if [[ $name == "$animated" ]]; then
    "$program" --display headless --record "$root/docs/gallery/$name.gif" < "$example" > /dev/null
    echo "docs/gallery/$name.gif"
  fi
done
