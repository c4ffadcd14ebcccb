#!/usr/bin/env bash
# The package check installs only into a private copy of the system: where
# none can be made (here: unshare fails), it is skipped (77) and dpkg never
# installs anything. dpkg is a stand-in that records being asked.
#   check-never-on-the-host.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$fake/unshare"
printf '#!/bin/sh\necho "dpkg $*" >>"%s/asked"\nexit 1\n' "$fake" >"$fake/dpkg"
chmod +x "$fake/unshare" "$fake/dpkg"
status=0
env -u VORTANEX_OUTER_MOUNTS PATH="$fake:$PATH" bash "$here/check-install.sh" dpkg "$@" >"$fake/out" 2>&1 || status=$?
if [ -e "$fake/asked" ]; then
  cat "$fake/out" >&2
  echo "FAIL: dpkg was run on this system: $(cat "$fake/asked")" >&2
  exit 1
fi
if [ "$status" -ne 77 ]; then
  cat "$fake/out" >&2
  echo "FAIL: the check ended with $status, not skipped (77)" >&2
  exit 1
fi
echo "skipped, and dpkg was never asked: $(tail -n 1 "$fake/out")"
