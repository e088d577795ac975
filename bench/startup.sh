#!/usr/bin/env bash
# Startup benchmark: Tavro's real window under Xvfb, side by side with the smallest SDL2 program
# that opens the same window with the same renderer flags (bench/startup/floor.c), both timed by
# bench/startup/mapwait.c. Rounds are interleaved (a warm-up round is thrown away) and each figure
# is printed as median, minimum and maximum.
#
#   bench/startup.sh [TAVRO_BINARY] [RUNS]       (defaults: build/tavro, 5)
#   TAVRO_BENCH_DISPLAY=:91 picks the X display number.
#
# Paths: "default" is SDL's own choice (what a player gets with no environment variables);
# "framebuffer" forces SDL's plain X11 framebuffer path (software renderer, no OpenGL) with
# SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0. Ratios are what count on a shared
# machine: tavro / floor on each path, and the headline figure, Tavro on the default path
# against the floor on the framebuffer path.
#
# Needs Xvfb and the X11 headers (tools/deps/bench.txt).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tavro="$(realpath "${1:-$root/build/tavro}")"
runs="${2:-5}"
display="${TAVRO_BENCH_DISPLAY:-:91}"
[ -x "$tavro" ] || { echo "startup.sh: no program at $tavro (build it first)" >&2; exit 2; }

work="$(mktemp -d /tmp/tavro-startup.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/mapwait" "$root/bench/startup/mapwait.c" -lX11
# shellcheck disable=SC2046
cc -O2 -o "$work/floor" "$root/bench/startup/floor.c" $(pkg-config --cflags --libs sdl2)

# A screen tall enough that Tavro's default window is the floor's 640 x 1136.
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY="$display"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION TAVRO_RENDERER

fb_env=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
one() {  # one() PROGRAM PATH: one mapwait line, tagged
  local prog="$1" path="$2" env=() cmd
  [ "$path" = framebuffer ] && env=("${fb_env[@]}")
  if [ "$prog" = tavro ]; then
    cmd=("$tavro" --store "$work/store.json")
  else
    cmd=("$work/floor")
  fi
  rm -f "$work/store.json"
  local line
  line="$(env "${env[@]}" "$work/mapwait" "${cmd[@]}" 2>/dev/null | tail -1)"
  echo "$prog $path $line" >>"$work/raw"
}

for round in $(seq 0 "$runs"); do
  for path in default framebuffer; do
    for prog in floor tavro; do
      if [ "$round" -eq 0 ]; then
        one "$prog" "$path" && sed -i '$d' "$work/raw"   # warm-up: page cache, fonts, shaders
      else
        one "$prog" "$path"
      fi
    done
  done
  [ "$round" -gt 0 ] && echo "startup.sh: round $round of $runs done" >&2
done

# field NAME from a mapwait line
awk -v runs="$runs" '
function field(line, name,   i, n, parts, kv) {
  n = split(line, parts, " ")
  for (i = 1; i <= n; i++) { split(parts[i], kv, "="); if (kv[1] == name) return kv[2] }
  return ""
}
function stats(arr, n,   i, j, t, med) {
  for (i = 2; i <= n; i++) { t = arr[i]; for (j = i - 1; j >= 1 && arr[j] > t; j--) arr[j + 1] = arr[j]; arr[j + 1] = t }
  med = (n % 2) ? arr[(n + 1) / 2] : (arr[n / 2] + arr[n / 2 + 1]) / 2
  return sprintf("%8.1f %8.1f %8.1f", med, arr[1], arr[n])
}
function median(arr, n,   s, parts) { s = stats(arr, n); split(s, parts, " "); return parts[1] }
{
  key = $1 " " $2
  count[key]++
  k = count[key]
  map[key, k] = field($0, "map_ms")
  paint[key, k] = field($0, "paint_ms")
  cpu[key, k] = (field($0, "cpu_at_paint") + 0) * 1000
  rss[key, k] = field($0, "hwmA_kb") / 1024
  idle[key, k] = field($0, "idle_cpu_pct")
  thr[key, k] = field($0, "threads")
}
END {
  printf "%-20s %-26s %26s %26s\n", "", "", "median      min      max", ""
  split("exec->mapped (ms)|exec->first paint (ms)|CPU to first paint (ms)|peak RSS after 5 s (MB)|idle CPU 5-15 s (%)|threads", names, "|")
  for (p = 1; p <= 2; p++) {
    path = (p == 1) ? "default" : "framebuffer"
    for (q = 1; q <= 2; q++) {
      prog = (q == 1) ? "floor" : "tavro"
      key = prog " " path
      n = count[key]
      if (!n) continue
      for (m = 1; m <= 6; m++) {
        delete a
        for (i = 1; i <= n; i++) a[i] = (m == 1) ? map[key, i] : (m == 2) ? paint[key, i] : (m == 3) ? cpu[key, i] : (m == 4) ? rss[key, i] : (m == 5) ? idle[key, i] : thr[key, i]
        s = stats(a, n)
        printf "%-20s %-26s %s\n", prog "/" path, names[m], s
        split(s, parts, " ")
        med[prog, path, m] = parts[1]
      }
    }
  }
  print ""
  print "Ratios and differences of medians (goal in brackets):"
  for (p = 1; p <= 2; p++) {
    path = (p == 1) ? "default" : "framebuffer"
    if (med["floor", path, 2] > 0)
      printf "  %-12s first paint tavro/floor  %5.2f x  [<= 1.3]\n", path, med["tavro", path, 2] / med["floor", path, 2]
    printf "  %-12s peak RSS tavro-floor    %+6.1f MB [<= +20]\n", path, med["tavro", path, 4] - med["floor", path, 4]
  }
  if (med["floor", "framebuffer", 2] > 0)
    printf "  headline: first paint tavro(default)/floor(framebuffer) %5.2f x  [<= 1.3]\n", med["tavro", "default", 2] / med["floor", "framebuffer", 2]
  printf "  runs per figure: %d\n", runs
}' "$work/raw"
if [ -n "${TAVRO_BENCH_RAW:-}" ]; then cp "$work/raw" "$TAVRO_BENCH_RAW"; fi
