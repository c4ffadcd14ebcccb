#!/usr/bin/env bash
# Builds vortanex for another machine and runs it there under qemu-user.
#
#   bash tools/cross-build.sh aarch64              build into build-aarch64/
#   bash tools/cross-build.sh aarch64 --test       build, then run the tests
#   bash tools/cross-build.sh aarch64 --run ARGS   run the program built there
#
# The build folder is $VORTANEX_BUILD_DIR when set. What is missing (the
# cross compiler, qemu-user, the arm64 libraries) is installed from Debian.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  echo "usage: $0 aarch64 [--test | --run ARGS...]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
arch="$1"
shift
[ "$arch" = aarch64 ] || { echo "$0: unsupported machine '$arch' (known: aarch64)" >&2; exit 2; }
build="${VORTANEX_BUILD_DIR:-$root/build-$arch}"
sysroot=/usr/aarch64-linux-gnu
emulator=(qemu-aarch64 -L "$sysroot")

if [ "${1:-}" = --run ]; then
  shift
  [ -x "$build/vortanex" ] || { echo "$0: $build/vortanex is not built (run $0 $arch first)" >&2; exit 2; }
  exec "${emulator[@]}" "$build/vortanex" "$@"
fi
mode=build
if [ "${1:-}" = --test ]; then
  mode=test
  shift
fi
[ $# -eq 0 ] || usage

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The cross compiler and emulator, and the arm64 build of every library the
# native build uses (the window display's only where they install).
native_packages=(g++-aarch64-linux-gnu qemu-user)
arm64_packages=(libpng-dev zlib1g-dev libgif-dev libvterm-dev libgtest-dev libgmock-dev libmpfr-dev libgmp-dev nlohmann-json3-dev)
optional_arm64_packages=(libsdl2-dev)

missing=()
for p in "${native_packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
for p in "${arm64_packages[@]}"; do dpkg -s "$p:arm64" >/dev/null 2>&1 || missing+=("$p:arm64"); done
if [ ${#missing[@]} -gt 0 ]; then
  dpkg --print-foreign-architectures | grep -qx arm64 || as_root dpkg --add-architecture arm64
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
for p in "${optional_arm64_packages[@]}"; do
  dpkg -s "$p:arm64" >/dev/null 2>&1 && continue
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$p:arm64" ||
    echo "$0: $p:arm64 does not install here; building without the window display" >&2
done

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTANEX_BENCH=OFF >/dev/null
jobs="${VORTANEX_JOBS:-$(nproc)}"
cmake --build "$build" -j"$jobs"
# Under qemu-user a test process that forks hangs in the emulator's child
# before the child runs (qemu 7.2), so the tests that start a child (the
# built program, a shell, ls, a terminal, a FIFO's reader, a display, the
# package, a test acting as another user) are left out here, and so is the
# bell's timing test; they run natively on x86-64. The in-process suite (the golden runs and the
# integrator golden test on the x87-exact software among it) runs whole.
# VORTANEX_RUN_UNDER tells the test support how to start the built program
# should a child test be run by hand.
child_tests='(^|/)(CliBinary|Refused|E2eBinary|E2eExitCode|OutputFaults|ClosedDescriptor|FullDevice|ChildEnds|ChildProcess|RunShell|LayerCheck|BuiltManualPage|HelpOptions|ShellCompletion|PrinterTest|ReplacementFileTest|PresenterOnPty|Bell|SixelInXterm|WindowEndToEnd|WindowLost|WindowModuleRun|WindowModuleLoads|DesktopEntry|GraphicalDisplay|Package|Install|Installer|Recording[A-Za-z]*|Tmux[A-Za-z]*|Termination[A-Za-z]*|Signals|UnwritableTarget|QuotedName|ReplacementFilePermissions|StickyFolderLink|HostileNo87)[./]|ConsoleOutput\.PrinterFailingDuringAText'
if [ "$mode" = test ]; then
  VORTANEX_RUN_UNDER="${emulator[*]}" ctest --test-dir "$build" --output-on-failure -j"$jobs" \
    --timeout "${VORTANEX_TEST_TIMEOUT:-900}" -E "$child_tests"
fi
