#!/usr/bin/env bash
# Builds the game and starts it in a window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVRO_BUILD:-$root/build}"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)"
exec "$build/tavro" "$@"
