#!/usr/bin/env bash
# Session benchmark: memory over a whole COM match and over a 30-minute random session, headless
# and in the window (under Xvfb), through the scripted runner. Game time is simulated; the window
# draws a frame after every script line. The resident size is read from /proc at every `dump`,
# once a game minute.
#
#   bench/session.sh [TAVRO_BINARY] [MINUTES]       (defaults: build/tavro, 30)
#
# Prints per run: peak RSS (VmHWM), RSS at minutes 10 and MINUTES, and the change between them
# (goal: within 5 %). Needs Xvfb for the window runs (tools/deps/bench.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tavro="$(realpath "${1:-$root/build/tavro}")"
minutes="${2:-30}"
display="${TAVRO_BENCH_DISPLAY:-:93}"
[ -x "$tavro" ] || { echo "session.sh: no program at $tavro" >&2; exit 2; }
work="$(mktemp -d /tmp/tavro-session.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# script KIND MINUTES: a COM match (the COM button, then taps over the board) or random taps
# anywhere with an occasional back key; a dump at every game minute.
script() {
  local kind="$1" mins="$2"
  awk -v kind="$kind" -v mins="$mins" 'BEGIN {
    srand(20261224)
    t = 0; next_dump = 60
    print "wait 1"
    if (kind == "com") { print "tap 160 213"; print "wait 1"; print "tap 160 284"; print "wait 2" }
    while (t < mins * 60) {
      if (kind == "com") { x = 20 + rand() * 280; y = 60 + rand() * 440 }
      else { x = rand() * 320; y = rand() * 568 }
      printf "tap %.1f %.1f\n", x, y
      w = 0.3 + rand() * 0.9
      if (kind == "random" && rand() < 0.03) print "key back"
      printf "wait %.2f\n", w
      t += w
      if (t >= next_dump) { print "dump"; next_dump += 60 }
    }
    print "dump"
  }'
}

# run MODE KIND MINUTES: one run; prints its line.
run() {
  local mode="$1" kind="$2" mins="$3" args=() minute=0 rss10="" rssN="" pid line
  [ "$mode" = headless ] && args=(--headless)
  script "$kind" "$mins" >"$work/script.txt"
  rm -f "$work/store.json"
  "$tavro" "${args[@]}" --store "$work/store.json" --seed 7 --script "$work/script.txt" \
    >"$work/out.fifo" 2>/dev/null &
  pid=$!
  : >"$work/rss.txt"
  while IFS= read -r line; do
    case "$line" in
      "{"*)
        minute=$((minute + 1))
        rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        [ "${rss:-0}" -gt 0 ] && echo "$minute $rss $hwm" >>"$work/rss.txt"
        ;;
    esac
  done <"$work/out.fifo"
  wait "$pid" || true
  awk -v mode="$mode" -v kind="$kind" -v mins="$mins" '
    { rss[$1] = $2; if ($3 > hwm) hwm = $3; last = $1 }
    END {
      r10 = (10 in rss) ? rss[10] : rss[1]
      first = (10 in rss) ? 10 : 1
      change = (r10 > 0) ? (rss[last] - r10) * 100 / r10 : 0
      printf "%-9s %-7s %3d min  peak RSS %7.1f MB  RSS at min %d %7.1f MB, at min %d %7.1f MB  change %+5.1f %%\n", mode, kind, mins, hwm / 1024, first, r10 / 1024, last, rss[last] / 1024, change
    }' "$work/rss.txt"
}

mkfifo "$work/out.fifo"
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

run headless com 8
run window com 8
run headless random "$minutes"
run window random "$minutes"
