#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Any
# arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORTANEX_BUILD_DIR:-$root/build}"
jobs="${VORTANEX_JOBS:-$(nproc)}"
bash "$root/tools/install-packages.sh" all
# The tests and benchmarks on, also in a folder the quick start configured
# without them (a later argument, such as -DVORTANEX_BENCH=OFF, wins).
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANEX_TESTS=ON -DVORTANEX_BENCH=ON "$@" >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600
