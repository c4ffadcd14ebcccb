#!/usr/bin/env bash
# Fails when an include in src/ points up a layer. The layers, lowest
# first: platform (the machine model and the presenters), numeric, runtime
# and console (one layer), sim, app. A file may include its own layer and
# those below it.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

rank() {
  case "$1" in
    platform) echo 0 ;;
    numeric) echo 1 ;;
    runtime | console) echo 2 ;;
    sim) echo 3 ;;
    app) echo 4 ;;
    *) echo -1 ;;
  esac
}

status=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  target="$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"${rest#*:}")"
  layer="$(cut -d/ -f2 <<<"${file#"$root"/}")"
  from="$(rank "$layer")"
  to="$(rank "$target")"
  if ((from >= 0 && to > from)); then
    echo "${file#"$root"/}:$line: $layer includes $target, a higher layer" >&2
    status=1
  fi
done < <(grep -rnE '^#include "[a-z_]+/' "$root/src" --include='*.h' --include='*.cpp')
exit "$status"
