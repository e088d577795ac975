#!/usr/bin/env bash
# Headless start: exec to exit of the runner with an empty script (launch, the title, no frame
# drawn), median, minimum and maximum of RUNS runs after a warm-up. Goal: under 40 ms.
#   bench/headless_start.sh [TAVRO_BINARY] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tavro="$(realpath "${1:-$root/build/tavro}")"
runs="${2:-11}"
store="$(mktemp /tmp/tavro-headless.XXXXXX)"
trap 'rm -f "$store"' EXIT
one() {
  local t0 t1
  rm -f "$store"
  t0=$(date +%s%N)
  "$tavro" --headless --store "$store" --script /dev/null >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}
one >/dev/null
for _ in $(seq "$runs"); do one; done | sort -n | awk '
  { v[NR] = $1 / 1000 }
  END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "headless start (ms): median %.1f  min %.1f  max %.1f  runs %d  [goal < 40]\n", m, v[1], v[NR], NR }'
