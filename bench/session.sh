#!/usr/bin/env bash
# Session benchmark: memory over a whole COM match and over a 30-minute random session, headless
# and in the window (under Xvfb), through the scripted runner. Game time is simulated; the window
# draws a frame after every script line. The resident size is read from /proc at every `dump`,
# once a game minute.
#
#   bench/session.sh [TAVRO_BINARY] [MINUTES]       (defaults: build/tavro, 30)
#   TAVRO_SESSION_PARTS="deal memory" picks the parts (default both; the deal is below).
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

# run MODE KIND MINUTES: one run; prints its line. The script goes to the game line by line on
# its standard input, and after each dump the game waits for the next line until its resident
# size is read: a headless run, far faster than real time, is sampled while it still lives.
run() {
  local mode="$1" kind="$2" mins="$3" args=() minute=0 pid cmd line rss hwm
  [ "$mode" = headless ] && args=(--headless)
  script "$kind" "$mins" >"$work/script.txt"
  rm -f "$work/store.json"
  "$tavro" "${args[@]}" --store "$work/store.json" --seed 7 --script - \
    <"$work/in.fifo" >"$work/out.fifo" 2>/dev/null &
  pid=$!
  exec 3>"$work/in.fifo" 4<"$work/out.fifo"
  : >"$work/rss.txt"
  while IFS= read -r cmd; do
    printf '%s\n' "$cmd" >&3
    [ "$cmd" = dump ] || continue
    while IFS= read -r -t 120 line <&4; do
      case "$line" in "{"*) break ;; esac
    done
    minute=$((minute + 1))
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${rss:-0}" -gt 0 ] && echo "$minute $rss $hwm" >>"$work/rss.txt"
  done <"$work/script.txt"
  # The peak once the script is over, then the end of its input lets the game exit.
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  [ "${hwm:-0}" -gt 0 ] && echo "$minute ${rss:-0} $hwm" >>"$work/rss.txt"
  exec 3>&-
  cat <&4 >/dev/null
  exec 4<&-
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

# deal RUNS: a COM match of 30 cards in the window as a player starts it (no renderer chosen),
# RUNS times, each frame's time from the window's frame log (TAVRO_FRAME_LOG). Prints medians over
# the runs of: the worst frame while the 30 cards are dealt (goal: 8 ms on the software renderer),
# the CPU used over the deal in % of one core (goal: under 10 %), and at the change from the title
# to the table (the tap that asks for the match, the slide-in, the first frame after it) the worst
# frame and the frames dropped (a frame shown more than 1.5 intervals of 60 Hz after the one
# before; goal: none).
deal() {
  local runs="$1" i pid line n cpu0 cpu1 t0 t1 tick
  tick=$(getconf CLK_TCK)
  : >"$work/deal.txt"
  for i in $(seq "$runs"); do
    printf 'FieldType=2\ntutorialFlag=3\n' >"$work/store.json"
    # The COM button, then the deal: it starts as the slide-in ends (0.5 s) and lasts 1.7 s.
    printf 'wait 1\ntap 160 213\nwait 0.5\ndump\nwait 1.7\ndump\nwait 0.5\n' >"$work/script.txt"
    rm -f "$work/frames.txt"
    TAVRO_FRAME_LOG="$work/frames.txt" "$tavro" --store "$work/store.json" --seed 7 \
      --script "$work/script.txt" >"$work/out.fifo" 2>/dev/null &
    pid=$!
    n=0
    while IFS= read -r line; do
      case "$line" in
        "{"*)
          n=$((n + 1))
          c=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
          t=$(date +%s%N)
          if [ "$n" = 1 ]; then cpu0=$c t0=$t; else cpu1=$c t1=$t; fi
          ;;
      esac
    done <"$work/out.fifo"
    wait "$pid" || true
    awk -v cpu="$(((cpu1 - cpu0) * 1000000 / tick))" -v wall="$(((t1 - t0) / 1000))" '
      /^#/ { next }  # the script line that follows
      { n++; t[n] = $1; ms[n] = $2; slide[n] = $3; if ($3 == 1) { if (!first) first = n; last = n } }
      END {
        # The change: the tap (the first sliding frame) to the first frame after the slide-in.
        worstChange = 0; dropped = 0
        for (i = first; i <= last + 1 && i <= n; i++) {
          if (ms[i] > worstChange) worstChange = ms[i]
          if (i > first && t[i] - t[i - 1] > 1.5 / 60) dropped++
        }
        worstDeal = 0
        for (i = last + 1; i <= n && t[i] <= t[last] + 1.7; i++) if (ms[i] > worstDeal) worstDeal = ms[i]
        printf "%.3f %.3f %d %.2f\n", worstDeal, worstChange, dropped, cpu / wall * 100
      }' "$work/frames.txt" >>"$work/deal.txt"
  done
  sort -n -k1 "$work/deal.txt" | awk -v runs="$runs" '
    function med(a, n,   i, j, t) { for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
      return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    { d[NR] = $1; c[NR] = $2; k[NR] = $3; p[NR] = $4 }
    END {
      printf "window   deal    30 cards, %d runs (medians): worst deal frame %.2f ms [<= 8]  CPU while dealing %.1f %% of a core [< 10]\n", runs, med(d, NR), med(p, NR)
      printf "window   change  title to table: worst frame %.2f ms, dropped frames %g [0]\n", med(c, NR), med(k, NR)
    }'
}

mkfifo "$work/out.fifo" "$work/in.fifo"
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

parts="${TAVRO_SESSION_PARTS:-deal memory}"
case " $parts " in *" deal "*) deal 5 ;; esac
case " $parts " in
  *" memory "*)
    run headless com 8
    run window com 8
    run headless random "$minutes"
    run window random "$minutes"
    ;;
esac
