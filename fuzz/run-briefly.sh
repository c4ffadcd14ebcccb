#!/usr/bin/env bash
# Runs every fuzzer of a build for a few seconds each, from a small seed
# corpus; exits non-zero when one of them finds a crash, a hang or a leak.
# Usage: fuzz/run-briefly.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:?usage: run-briefly.sh BUILD_DIR [SECONDS]}"
seconds="${2:-5}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
# run_one NAME FUZZER CORPUS: one fuzzer for the given time; a failure is
# reported with the tail of its log and remembered in the status.
run_one() {
  local name="$1" fuzzer="$2" corpus="$3"
  echo "run-briefly: $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/fuzz/artifacts/$name-" -print_final_stats=1 "$corpus" >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    echo "run-briefly: $name failed; the input is in $build/fuzz/artifacts/" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$name.log" || true
  fi
}

for name in scan_number_fuzzer reply_fields_fuzzer line_editor_fuzzer; do
  fuzzer="$build/fuzz/$name"
  if [ ! -x "$fuzzer" ]; then
    echo "run-briefly: $fuzzer is missing (build the vortanex_fuzzers target)" >&2
    exit 2
  fi
  corpus="$work/$name"
  mkdir -p "$corpus" "$build/fuzz/artifacts"
  # Seeds: the kind of replies the dialogue sees. The reply fuzzer's first
  # byte picks the field kinds; the editor's first two place the cursor.
  i=0
  while IFS= read -r seed; do
    i=$((i + 1))
    if [ "$name" = reply_fields_fuzzer ]; then
      printf '\x0d%s' "$seed" >"$corpus/seed$i"
    elif [ "$name" = line_editor_fuzzer ]; then
      printf '\x17\x4e%s' "$seed" >"$corpus/seed$i"  # row 24, column 79
    else
      printf '%s' "$seed" >"$corpus/seed$i"
    fi
  done <"$here/seeds.txt"
  run_one "$name" "$fuzzer" "$corpus"
done

# Fuzzers run from an empty corpus: the software arithmetic's (x86 only)
# and the key decoder's (built with the terminal presenter).
for fuzzer in "$build"/fuzz/soft_extended_fuzzer "$build"/fuzz/key_decoder_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer")"
  mkdir -p "$work/$name" "$build/fuzz/artifacts"
  run_one "$name" "$fuzzer" "$work/$name"
done
exit "$status"
