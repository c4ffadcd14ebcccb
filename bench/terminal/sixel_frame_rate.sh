#!/usr/bin/env bash
# The terminal display's sixel pictures a second in a real terminal: xterm
# in its VT340 mode on a private Xvfb, the program started in it through
# script(1), which passes everything on (the terminal's answers and its
# back-pressure included) and logs the output with its timing. Each sixel
# image (ESC P ... q) counts as one picture, over the stretch of the run
# between the first and the last image.
#
#   bench/terminal/sixel_frame_rate.sh PROGRAM [REPLIES] [SECONDS] [PROGRAM OPTIONS...]
#
# REPLIES defaults to examples/fifteen_stars.txt, SECONDS (how long the run
# is watched) to 10.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
program="$(realpath "$1")"
replies="$(realpath "${2:-$root/examples/fifteen_stars.txt}")"
seconds="${3:-10}"
shift $(($# < 3 ? $# : 3))
work="$(mktemp -d)"
trap 'kill "${xterm_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

display=":$((RANDOM % 400 + 600))"
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
# The program writes its pid first, so that it alone is ended (with
# SIGTERM, through its whole give-back) once the time is up.
printf 'echo $$ > %q; exec ' "$work/pid" > "$work/command"
printf '%q ' "$program" --display terminal "$@" >> "$work/command"
printf '< %q' "$replies" >> "$work/command"
DISPLAY="$display" xterm -ti vt340 -fn 6x13 -geometry 110x45+0+0 -e \
  script -q -f -T "$work/timing" -c "$(cat "$work/command")" "$work/typescript" &
xterm_pid=$!
sleep "$seconds"
kill -TERM "$(cat "$work/pid")" 2>/dev/null || true
sleep 1
kill "$xterm_pid" 2>/dev/null || true
wait "$xterm_pid" 2>/dev/null || true

# The byte offsets of the images, and the time of each offset from the
# timing log ("delay bytes" per chunk written).
grep -abo $'\eP[0-9;]*q' "$work/typescript" | cut -d: -f1 > "$work/offsets" || true
awk 'NR == FNR { t += $1; at += $2; time[NR] = t; end[NR] = at; chunks = NR; next }
     { while (c < chunks && end[c + 1] <= $1) c++; stamp = time[c + 1];
       if (n == 0) first = stamp; last = stamp; n++ }
     END {
       if (n < 2) { print "fewer than two sixel images"; exit 1 }
       printf "%d sixel images in %.2f s: %.1f a second\n", n, last - first, (n - 1) / (last - first)
     }' "$work/timing" "$work/offsets"
