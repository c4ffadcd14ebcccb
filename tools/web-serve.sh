#!/usr/bin/env bash
# Serves the page built by tools/web-build.sh on 127.0.0.1, with the
# cross-origin isolation headers its shared memory needs, and prints the
# address to open.
#
#   bash tools/web-serve.sh [PORT]      PORT: 8080 by default, 0 for any free one
#
# The site is $VORTANEX_BUILD_DIR/site (default build-web/site).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORTANEX_BUILD_DIR:-$root/build-web}"
[ -f "$build/site/index.html" ] || { echo "$0: $build/site is not built (run tools/web-build.sh first)" >&2; exit 2; }
exec node "$root/web/serve.js" "$build/site" "${1:-8080}"
