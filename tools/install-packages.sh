#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages.txt that are
# missing, when run as root; otherwise prints the exact apt-get line to run.
#
#   tools/install-packages.sh [build|all]
#
# build: what building and running the program needs (the quick start);
# all (the default): that and what the tests add.
#
# When another process holds the package lock (an unattended upgrade, a
# package manager in another window), it says so and waits for it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
set_name="${1:-all}"
case "$set_name" in
  build | all) ;;
  *) echo "usage: $0 [build|all]" >&2; exit 2 ;;
esac

# The packages of the chosen set: the [build] section, or every section.
packages=()
section=""
while IFS= read -r line; do
  line="${line%%#*}"
  line="${line//[[:space:]]/}"
  [ -n "$line" ] || continue
  if [[ $line =~ ^\[(.*)\]$ ]]; then section="${BASH_REMATCH[1]}"; continue; fi
  if [ "$set_name" = all ] || [ "$section" = build ]; then packages+=("$line"); fi
done < "$here/debian-packages.txt"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  echo "vortanex needs these Debian packages; run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi

# apt-get, run again while another process holds the package lock: a held
# lock fails at once, with this text, and nothing has been changed yet.
lock_poll_seconds="${VORTANEX_LOCK_POLL_SECONDS:-5}"
lock_patience_seconds="${VORTANEX_LOCK_PATIENCE_SECONDS:-1800}"
apt_get() {
  local errors waited=0
  errors="$(mktemp)"
  until apt-get "$@" 2>"$errors"; do
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$errors" ||
       [ "$waited" -ge "$lock_patience_seconds" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    if [ "$waited" -eq 0 ]; then
      holder="$(grep -oE 'held by process [0-9]+( \([^)]*\))?' "$errors" | head -n 1 || true)"
      echo "install-packages.sh: the package lock is ${holder:-held by another process}; waiting for it to be released..." >&2
    fi
    sleep "$lock_poll_seconds"
    waited=$((waited + lock_poll_seconds))
  done
  rm -f "$errors"
}

export DEBIAN_FRONTEND=noninteractive
echo "install-packages.sh: installing ${#missing[@]} Debian packages: ${missing[*]}" >&2
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
