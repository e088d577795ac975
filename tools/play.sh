#!/usr/bin/env bash
# Builds the game and starts it in a window. TAVRO_JOBS sets how many compiles run at once
# (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVRO_BUILD:-$root/build}"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF
cmake --build "$build" -j"${TAVRO_JOBS:-$(nproc)}"
exec "$build/tavro" "$@"
