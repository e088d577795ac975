#!/usr/bin/env bash
# Writes a screenshot of every overlay screen (pause, how-to, start options, stage select,
# settings, messages, round outcomes, results, review dialog, status panels, face-to-face) for
# both screen heights, drawn over the table.
#   tools/screens.sh <build-dir> <out-dir>
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <build-dir> <out-dir>" >&2
  exit 2
fi
build="$1"
out="$2"
cmake --build "$build" --target assets test_ui -j"$(nproc)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVRO_SHOT_DIR="$out" \
  "$build/test_ui" --gtest_filter='Screens.*'
echo "screenshots in $out"
