#!/usr/bin/env bash
# Builds vortanex and makes its Debian package with CPack, then prints the
# package's path. It builds in a folder of its own, build-package/ (or
# $VORTANEX_PACKAGE_BUILD_DIR), so that the quick start's and the tests'
# folder is not rebuilt when switching between them; any arguments go to
# cmake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORTANEX_PACKAGE_BUILD_DIR:-$root/build-package}"
bash "$root/tools/install-packages.sh" all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANEX_TESTS=OFF -DVORTANEX_BENCH=OFF "$@" >/dev/null
if grep -q '^VORTANEX_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "package.sh: $build is a sanitizer build; package a plain one" >&2
  exit 1
fi
# Only what the install rules take.
cmake --build "$build" --target vortanex_program vortanex_manual -j"${VORTANEX_JOBS:-$(nproc)}"
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
ls "$build"/package/*.deb
