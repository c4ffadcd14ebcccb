#!/usr/bin/env bash
# Checks of the install rules and the Debian package, run by CTest:
#   check-install.sh CHECK SOURCE_DIR BUILD_DIR WORK_DIR
# "stage" installs into WORK_DIR/stage (DESTDIR, prefix /usr as in the
# package) and "package" makes the package in WORK_DIR/package; the other
# checks look at what those two made. Exit status 77: skipped.
set -euo pipefail
check=$1
src=$(cd "$2" && pwd)
build=$(cd "$3" && pwd)
work=$4
stage=$work/stage
packages=$work/package
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
SKIPPED=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "skipped: $*"
  exit "$SKIPPED"
}

the_package() {
  local debs=("$packages"/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package in $packages"
  echo "${debs[0]}"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs the shell function $1 with its arguments, with the build and source
# folders out of reach (empty folders mounted over them) where this system
# lets a process have mounts of its own; elsewhere as it is, saying so.
without_the_build() {
  local namespace=(unshare -m --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m --propagation private)
  if "${namespace[@]}" true 2>/dev/null; then
    "${namespace[@]}" bash -c "$(declare -f "$1")"'
      mount -t tmpfs none "$1" && mount -t tmpfs none "$2" || exit 1
      shift 2
      "$@"' _ "$build" "$src" "$@"
  else
    echo "note: no private mounts here; the build folder stays in reach" >&2
    "$@"
  fi
}

# One line per entry (its mode, its path, a link's target) of the stage or
# of the package's data.
stage_listing() {
  (cd "$stage" && find . -mindepth 1 \( -type l -printf '%M %p -> %l\n' \) -o -printf '%M %p\n') | LC_ALL=C sort
}

package_listing() {
  dpkg-deb --fsys-tarfile "$(the_package)" | tar -tv |
    awk '{ path = $6; for (i = 7; i <= NF; i++) path = path " " $i; sub(/\/$/, "", path); if (path != ".") print $1 " " path }' |
    LC_ALL=C sort
}

# What a package's install and removal may change: everything but dpkg's
# own records, logs and caches, and the scratch space of other programs.
# (Owners as numbers: looking names up makes it several times slower.)
system_listing() {
  find /usr /etc /var /opt \( -path /var/lib/dpkg -o -path /var/log -o -path /var/cache -o -path /var/tmp \
    -o -path /var/lib/xkb -o -path /var/backups -o -path "$src" -o -path "$build" -o -path "$scratch" \) -prune -o \
    \( -type d -printf '%p %y %m %U %G\n' \) -o -printf '%p %y %m %U %G %s %l\n' 2>/dev/null | LC_ALL=C sort
}

# A short example, run by `program` in the folder `where` (which holds a
# copy of the example) with an empty environment.
run_example() {
  (cd "$2" && env -i PATH=/usr/bin:/bin HOME="$2" "$1" --display headless --trace orbit.csv \
    <sun_earth.txt >screen.txt)
}

place_example() {
  mkdir -p "$2"
  cp "$1" "$2/sun_earth.txt"
}

# The run in `where` is the one the build's own program makes.
expect_same_run() {
  place_example "$src/examples/sun_earth.txt" "$scratch/expected"
  run_example "$build/vortanex" "$scratch/expected"
  cmp "$scratch/expected/screen.txt" "$1/screen.txt" || fail "the installed program wrote other output"
  cmp "$scratch/expected/orbit.csv" "$1/orbit.csv" || fail "the installed program traced another run"
}

# The ELF files under a tree: the program and the window module.
elf_files() {
  find "$1" -type f -print0 | while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then echo "$file"; fi
  done | LC_ALL=C sort
}

# The window module of an installed tree, if this build has one.
window_module() {
  find "$1/usr/lib" -path '*/vortanex/window.so' -type f 2>/dev/null
}

# With a display that is not there, the window display through the
# module `program` finds: its SDL says why, so the module was loaded. (Runs
# in without_the_build's shell, which has no fail.)
expect_module_loads() {
  local said
  said=$(env -i PATH=/usr/bin:/bin DISPLAY=:9876 "$1" --display window 2>&1 </dev/null)
  if [ "$said" != "vortanex: the window display cannot be used here: cannot open the X display ':9876'" ]; then
    echo "FAIL: the installed program does not load its window module: $said" >&2
    return 1
  fi
}

no_missing_library() {
  local missing
  missing=$(ldd "$1" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$1 lacks libraries: $missing"
  if readelf -d "$1" | grep -Eq '\((RPATH|RUNPATH)\)'; then fail "$1 has a library path built in"; fi
}

case $check in
  stage)
    rm -rf "$stage"
    DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >/dev/null
    ;;

  package)
    rm -rf "$packages"
    "$cpack" --config "$build/CPackConfig.cmake" -B "$packages" >/dev/null
    deb=$(the_package)
    dpkg-deb -I "$deb"
    ;;

  files)
    diff <(stage_listing) <(package_listing) || fail "the package (>) holds other files than the install rules put in place (<)"
    owners=$(dpkg-deb --fsys-tarfile "$(the_package)" | tar -tv | awk '$2 != "root/root"')
    [ -z "$owners" ] || fail "files not owned by root: $owners"
    ;;

  dependencies)
    # Every library the program loads is in the package's Depends, through
    # the Debian package that holds it.
    depends=$(dpkg-deb -f "$(the_package)" Depends)
    echo "Depends: $depends"
    depended_on=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')
    # The program's and the window module's: the module is loaded only when
    # the window is chosen, but its libraries must be there for it.
    sonames=$(elf_files "$stage" | while read -r file; do readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; done |
      LC_ALL=C sort -u)
    [ -n "$sonames" ] || fail "the program loads no library?"
    for soname in $sonames; do
      holders=$(dpkg -S "*/$soname" 2>/dev/null | awk -v end="/$soname" 'substr($0, length($0) - length(end) + 1) == end' |
        sed 's/: .*//; s/:[a-z0-9]*//g; s/,/ /g' || true)
      [ -n "$holders" ] || fail "no Debian package holds $soname"
      found=no
      for holder in $holders; do
        if grep -Fxq "$holder" <<<"$depended_on"; then found=yes; fi
      done
      [ $found = yes ] || fail "$soname (from $holders) is not in Depends"
    done
    ;;

  runs-alone)
    # The installed tree copied away from the build, run from a folder
    # outside the source tree with the build folder out of reach.
    cp -a "$stage" "$scratch/root"
    for file in $(elf_files "$scratch/root"); do no_missing_library "$file"; done
    place_example "$scratch/root/usr/share/doc/vortanex/examples/sun_earth.txt" "$scratch/run"
    without_the_build run_example "$scratch/root/usr/bin/vortanex" "$scratch/run"
    expect_same_run "$scratch/run"
    # The copy's own module, found from where the program is.
    if [ -n "$(window_module "$scratch/root")" ]; then
      without_the_build expect_module_loads "$scratch/root/usr/bin/vortanex"
    fi
    ;;

  desktop)
    entry=$stage/usr/share/applications/vortanex.desktop
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    read -ra command <<<"$(sed -n 's/^Exec=//p' "$entry")"
    [ -x "$stage/usr/bin/${command[0]}" ] || fail "Exec names ${command[0]}, which is not installed"
    "$stage/usr/bin/${command[0]}" "${command[@]:1}" --version >/dev/null || fail "the program refuses Exec's arguments"
    icon=$stage/usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg
    [ -f "$icon" ] || fail "the icon the entry names is not installed: $icon"
    [ "$(xmllint --xpath 'local-name(/*)' "$icon")" = svg ] || fail "$icon is not an SVG picture"
    ;;

  completion)
    loader=/usr/share/bash-completion/bash_completion
    [ -f "$loader" ] || skip "needs bash-completion"
    found=$(XDG_DATA_DIRS="$stage/usr/share" bash -c \
      'source "$1"; __load_completion vortanex && complete -p vortanex' _ "$loader") || true
    [ "$found" = "complete -F _vortanex vortanex" ] || fail "bash-completion does not find the completion: $found"
    ;;

  manual)
    page=$(MANPATH="$stage/usr/share/man" man -w vortanex) || fail "man does not find the page"
    [ "$page" = "$stage/usr/share/man/man1/vortanex.1.gz" ] || fail "man finds $page"
    zcat "$page" | cmp - "$build/data/vortanex.1" || fail "the installed page is not the one made from --help"
    ;;

  dpkg)
    [ "$(id -u)" -eq 0 ] || skip "installing a package needs root (CI runs this check as root)"
    deb=$(the_package)
    name=$(dpkg-deb -f "$deb" Package)
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'ok installed'; then
      skip "$name is installed on this system already"
    fi
    # Only in a private copy of the system: the real system stays untouched
    # even if the check fails half-way. The copy is made in a mount
    # namespace of our own; where the kernel allows none, the check is
    # skipped, never run on the system itself.
    outer_mounts=$(readlink /proc/self/ns/mnt)
    if [ -z "${VORTANEX_OUTER_MOUNTS-}" ] && unshare -m --propagation private true 2>/dev/null; then
      rm -rf "$scratch"
      exec env VORTANEX_OUTER_MOUNTS="$outer_mounts" unshare -m --propagation private bash "$0" "$@"
    fi
    # A namespace other than the one we were started in, not merely a
    # variable that says so.
    isolated=no
    if [ -n "${VORTANEX_OUTER_MOUNTS-}" ] && [ "$outer_mounts" != "$VORTANEX_OUTER_MOUNTS" ]; then isolated=yes; fi
    overlaid=()
    leave() {
      if [ ${#overlaid[@]} -gt 0 ]; then umount -l "${overlaid[@]}" || true; fi
      rm -rf "$scratch"
    }
    trap leave EXIT
    for tree in /usr /etc /var /opt; do
      [ "$isolated" = yes ] || break
      mkdir -p "$scratch/upper$tree" "$scratch/work$tree"
      if mount -t overlay overlay -o "lowerdir=$tree,upperdir=$scratch/upper$tree,workdir=$scratch/work$tree" "$tree"; then
        overlaid+=("$tree")
      else
        isolated=no
      fi
    done
    [ "$isolated" = yes ] || skip "no private copy of the system can be made here (a mount namespace with overlays of /usr, /etc, /var and /opt); a test never installs on the system itself"
    system_listing >"$scratch/before"
    dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i failed"; }

    [ "$(command -v vortanex)" = /usr/bin/vortanex ] || fail "vortanex is not on the PATH"
    version=$(vortanex --version)
    [ "$version" = "vortanex $(dpkg-deb -f "$deb" Version)" ] || fail "--version says $version"
    no_missing_library /usr/bin/vortanex
    place_example /usr/share/doc/vortanex/examples/sun_earth.txt "$scratch/run"
    without_the_build run_example vortanex "$scratch/run"
    expect_same_run "$scratch/run"
    module=$(window_module "")
    if [ -n "$module" ]; then
      no_missing_library "$module"
      without_the_build expect_module_loads /usr/bin/vortanex
    fi
    [ "$(man -w vortanex)" = /usr/share/man/man1/vortanex.1.gz ] || fail "man does not find the page"

    dpkg -r "$name" >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -r failed"; }
    system_listing >"$scratch/after"
    diff "$scratch/before" "$scratch/after" || fail "dpkg -i then dpkg -r changed the system (< before, > after)"
    status=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still has $name as $status"
    ! ls /var/lib/dpkg/info/"$name".* 2>/dev/null || fail "dpkg kept records of $name"
    echo "dpkg -i, vortanex --version ($version), dpkg -r: the system is as it was"
    ;;

  *)
    fail "unknown check $check"
    ;;
esac
