#!/usr/bin/env bash
# Fails when an include in src/ points up a layer. The layers, lowest
# first: platform (the machine model and the presenters), numeric, runtime,
# console, sim, app. A file may include its own layer and those below it.
# One grep finds every include of a layer's header, one awk ranks them.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

# grep's status 1 (no include at all) is no failure; 2 (no src/) is.
{ grep -rnE '^#include "[a-z_]+/' "$root/src" --include='*.h' --include='*.cpp' || (($? == 1)); } |
  awk -v prefix="$root/src/" '
    BEGIN {
      split("platform numeric runtime console sim app", layers, " ")
      for (k in layers) rank[layers[k]] = k + 0
    }
    {
      # path:line:#include "target/..."
      file = substr($0, length(prefix) + 1)
      split(file, part, ":")
      path = part[1]; line = part[2]
      split(path, folders, "/"); layer = folders[1]
      match($0, /#include "[a-z_]+\//)
      target = substr($0, RSTART + 10, RLENGTH - 11)
      if ((layer in rank) && (target in rank) && rank[target] > rank[layer]) {
        printf "src/%s:%s: %s includes %s, a higher layer\n", path, line, layer, target > "/dev/stderr"
        status = 1
      }
    }
    END { exit status }
  '
