#!/usr/bin/env bash
# The quick start: installs what building and running need when it is
# missing, builds the program alone (no tests, no benchmarks) and starts it
# with any arguments. tools/test.sh later builds the rest in the same
# folder without building the program again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORTANEX_BUILD_DIR:-$root/build}"
bash "$root/tools/install-packages.sh" build
# The tests' and benchmarks' libraries may be missing here: configure
# without them unless this folder was configured with them already.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANEX_TESTS=OFF -DVORTANEX_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target vortanex_program -j"${VORTANEX_JOBS:-$(nproc)}" >/dev/null
exec "$build/vortanex" "$@"
