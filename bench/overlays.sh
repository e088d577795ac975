#!/usr/bin/env bash
# Overlay benchmark: what opening and holding the settings, the how-to pages and the pause menu
# cost against a frame of the table, in the window (under Xvfb) on the software renderer (SDL's
# framebuffer, the renderer of a machine without a GPU), through the scripted runner and the
# window's frame log (TAVRO_FRAME_LOG; each script line is noted in it before its frames).
#
#   bench/overlays.sh [TAVRO_BINARY] [RUNS]       (defaults: build/tavro, 5)
#
# Prints, as medians over the runs: a table frame (the match at play) and a title frame, and for
# each overlay the worst frame of its opening (the touch and the 0.5 s slide; goal: none over
# 8 ms) and its frame while held open (goal: within 1.5 x a table frame). Needs Xvfb
# (tools/deps/bench.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tavro="$(realpath "${1:-$root/build/tavro}")"
runs="${2:-5}"
display="${TAVRO_BENCH_DISPLAY:-:94}"
[ -x "$tavro" ] || { echo "overlays.sh: no program at $tavro" >&2; exit 2; }
work="$(mktemp -d /tmp/tavro-overlays.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The tall title's buttons (design points, origin bottom left): settings, how-to, the COM match;
# then the start options' start button. "# mark NAME" names what the next command opens; a window
# draws a frame for every script line, so the "# hold" lines each draw one of the screen at rest
# (a window draws nothing while nothing moves).
cat >"$work/script.txt" <<'SCRIPT'
wait 1.5
# mark title
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# mark settings
tap 90 106.5
wait 0.8
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
key back
wait 0.8
# mark how-to
tap 264 512
wait 0.8
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
key back
wait 0.8
tap 160 213
wait 1
tap 160 284
wait 3
# mark table
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# mark pause
key back
wait 0.8
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
# hold
key back
wait 0.8
SCRIPT

Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

: >"$work/runs.txt"
for i in $(seq "$runs"); do
  printf 'FieldType=2\ntutorialFlag=3\n' >"$work/store.txt"
  rm -f "$work/frames.txt"
  TAVRO_FRAME_LOG="$work/frames.txt" "$tavro" --renderer framebuffer --store "$work/store.txt" \
    --seed 7 --script "$work/script.txt" >/dev/null 2>&1 || true
  # Per mark: the worst frame of the 0.6 s from its command's frame on (the touch and the
  # slide), and the median of the frames the "# hold" lines after it drew.
  awk '
    function arm() { if (pending != "") { armed = pending; pending = "" } }
    function median(list,   k, a, i, j, v) {
      k = split(list, a, " ")
      for (i = 2; i <= k; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
      return k ? ((k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2) : 0
    }
    /^# # mark / { pending = $4; current = $4; next }
    /^# # hold/ { arm(); holding = 1; next }
    /^#/ { arm(); next }
    {
      n++; t[n] = $1; ms[n] = $2
      if (armed != "") { marks++; name[marks] = armed; start[marks] = n; armed = "" }
      if (holding) { held[current] = held[current] " " $2; holding = 0 }
    }
    END {
      for (m = 1; m <= marks; m++) {
        t0 = t[start[m]]; worst = 0
        for (i = start[m]; i <= n && t[i] < t0 + 0.6; i++) if (ms[i] > worst) worst = ms[i]
        printf "%s %.3f %.3f\n", name[m], worst, median(held[name[m]])
      }
    }' "$work/frames.txt" >>"$work/runs.txt"
done

awk -v runs="$runs" '
  function med(list,   k, a, i, j, v) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
    return k ? ((k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2) : 0
  }
  { worst[$1] = worst[$1] " " $2; held[$1] = held[$1] " " $3 }
  END {
    table = med(held["table"])
    printf "software renderer, %d runs (medians): table frame %.2f ms, title frame %.2f ms\n", runs, table, med(held["title"])
    split("settings how-to pause", names, " ")
    for (i = 1; i <= 3; i++) {
      o = names[i]
      printf "  %-9s opening: worst frame %6.2f ms [<= 8]   held open: frame %5.2f ms = %.2f x a table frame [<= 1.5]\n", o, med(worst[o]), med(held[o]), (table > 0 ? med(held[o]) / table : 0)
    }
  }' "$work/runs.txt"
