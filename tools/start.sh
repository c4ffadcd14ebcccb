#!/usr/bin/env bash
# Installs what is missing, builds, and starts vortanex with any arguments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-packages.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DVORTANEX_BENCH=OFF >/dev/null
cmake --build "$root/build" --target vortanex_program -j"$(nproc)" >/dev/null
exec "$root/build/vortanex" "$@"
