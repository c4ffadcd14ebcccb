#!/usr/bin/env bash
# Builds vortanex for WebAssembly: the page (a static site) and the node
# runner, on the x87-exact software arithmetic.
#
#   bash tools/web-build.sh            build into build-web/
#   bash tools/web-build.sh --test     build, then run the web tests
#                                      (ctest -L web in the native build)
#
# The build folder is $VORTANEX_BUILD_DIR when set; the native build the
# tests compare against is $VORTANEX_NATIVE_BUILD_DIR (default build/).
# What is missing (emscripten, node, chromium, the deb-src lines for the
# source packages of zlib and libpng) is installed from Debian; zlib and
# libpng are compiled with emcc from Debian's sources of the versions the
# native build links, once, and kept in the build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORTANEX_BUILD_DIR:-$root/build-web}"
native_build="${VORTANEX_NATIVE_BUILD_DIR:-$root/build}"
jobs="${VORTANEX_JOBS:-$(nproc)}"

mode=build
case "${1:-}" in
  "") ;;
  --test) mode=test ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(emscripten chromium dpkg-dev libpng-dev zlib1g-dev libgif-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# node and npm may come from elsewhere than Debian's packages: any on PATH.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The emcc-built libraries: Debian's sources of the upstream versions the
# native build links, so that the PNG and GIF files come out byte for byte
# the same.
# (This machine's own architecture: the arm64 build may have its copy too.)
upstream_version() {
  dpkg-query -W -f='${Version}' "$1:$(dpkg --print-architecture)" | sed -E 's/^[0-9]+://; s/-[^-]*$//; s/\.dfsg.*$//'
}
zlib_version="$(upstream_version zlib1g-dev)"
png_version="$(upstream_version libpng-dev)"
gif_version="$(upstream_version libgif-dev)"
libs="$build/libs"
built="$libs/.built-zlib-$zlib_version-png-$png_version-gif-$gif_version"
if [ ! -f "$built" ]; then
  if ! apt-cache showsrc zlib 2>/dev/null | grep -q '^Package: zlib'; then
    # Source lines beside each binary line of Debian's own sources file.
    sources=/etc/apt/sources.list.d/debian.sources
    [ -f "$sources" ] || { echo "$0: no deb-src lines and no $sources to make them from" >&2; exit 1; }
    sed 's/^Types: deb$/Types: deb-src/' "$sources" | as_root tee /etc/apt/sources.list.d/vortanex-deb-src.sources >/dev/null
    as_root apt-get update
  fi
  rm -rf "$libs" && mkdir -p "$libs/src" "$libs/include" "$libs/lib"
  (cd "$libs/src" && apt-get source zlib libpng1.6 giflib >/dev/null)
  zlib_src="$(echo "$libs"/src/zlib-"$zlib_version"*/)"
  png_src="$(echo "$libs"/src/libpng1.6-"$png_version"/)"
  gif_src="$(echo "$libs"/src/giflib-"$gif_version"/)"
  [ -f "$zlib_src/zlib.h" ] && [ -f "$png_src/png.h" ] && [ -f "$gif_src/gif_lib.h" ] ||
    { echo "$0: the source packages are not of zlib $zlib_version, libpng $png_version and giflib $gif_version" >&2; exit 1; }
  compile_library() {  # NAME SOURCE_FOLDER [DEFINITIONS...] -- FILES...
    local name="$1" folder="$2" definitions=()
    shift 2
    while [ "$1" != -- ]; do definitions+=("$1"); shift; done
    shift
    local objects=()
    for file in "$@"; do
      emcc -O2 "${definitions[@]}" -I"$folder" -I"$libs/include" -c "$folder/$file" -o "$libs/src/$name-${file%.c}.o"
      objects+=("$libs/src/$name-${file%.c}.o")
    done
    emar rcs "$libs/lib/lib$name.a" "${objects[@]}"
  }
  compile_library z "$zlib_src" -DHAVE_UNISTD_H -DHAVE_STDARG_H -- adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$zlib_src"/zlib.h "$zlib_src"/zconf.h "$libs/include/"
  cp "$png_src/scripts/pnglibconf.h.prebuilt" "$libs/include/pnglibconf.h"
  compile_library png "$png_src" -- png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
    pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  cp "$png_src"/png.h "$png_src"/pngconf.h "$libs/include/"
  compile_library gif "$gif_src" -- dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
    openbsd-reallocarray.c quantize.c
  cp "$gif_src"/gif_lib.h "$libs/include/"
  rm -rf "$libs/src"
  touch "$built"
fi

# The compiler's own acorn and the generated loader, as Debian ships them.
export NODE_PATH=/usr/share/nodejs
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/wasm32-emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVORTANEX_WEB_LIBS="$libs" >/dev/null
cmake --build "$build" -j"$jobs"
echo "$0: the site is in $build/site, the node runner is $build/node/vortanex"

if [ "$mode" = test ]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund >/dev/null)
  cmake -S "$root" -B "$native_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANEX_WEB_BUILD_DIR="$build" >/dev/null
  cmake --build "$native_build" -j"$jobs"
  ctest --test-dir "$native_build" --output-on-failure -j"$jobs" --timeout 900 -L web
fi
