#!/usr/bin/env bash
# Builds vortanex and makes its Debian package with CPack, then prints the
# package's path. The build folder is $VORTANEX_BUILD_DIR (default build/);
# any arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORTANEX_BUILD_DIR:-$root/build}"
bash "$root/tools/install-packages.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
if grep -q '^VORTANEX_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "package.sh: $build is a sanitizer build; package a plain one" >&2
  exit 1
fi
# Only what the install rules take.
cmake --build "$build" --target vortanex_program vortanex_manual -j"$(nproc)"
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
ls "$build"/package/*.deb
