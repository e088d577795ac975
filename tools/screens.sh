#!/usr/bin/env bash
# Writes the screenshots for a person to look at: every overlay screen (pause, how-to, start
# options, stage select, settings, messages, round outcomes, results, review dialog, status panels,
# face-to-face) for both screen heights, drawn over the table, and the game scene in play (a stage,
# a COM match, face to face, the preview, a lost stage, the pause menu, a match result). These
# picture suites are not part of the test run.
#   tools/screens.sh [--lang CODE] <build-dir> <out-dir>
# --lang draws them in another language ("en"): its pictures and texts, Japanese otherwise.
set -euo pipefail
lang=""
if [ "${1:-}" = "--lang" ]; then
  lang="${2:?--lang wants a language code}"
  shift 2
fi
if [ $# -ne 2 ]; then
  echo "usage: $0 [--lang CODE] <build-dir> <out-dir>" >&2
  exit 2
fi
build="$1"
out="$2"
# The picture suites are tests: a build configured without them (tools/play.sh's) has no such
# targets.
# (The list is read whole first: grep -q stopping early would fail the pipe under pipefail.)
targets="$(cmake --build "$build" --target help 2>/dev/null || true)"
if ! grep -q 'test_ui' <<<"$targets"; then
  echo "$0: $build has no test programs; give it a test build, such as the one tools/test.sh" \
       "makes (cmake -S . -B build-test -DTAVRO_BUILD_TESTS=ON)" >&2
  exit 2
fi
cmake --build "$build" --target assets test_ui test_match -j"${TAVRO_JOBS:-$(nproc)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TAVRO_SHOT_LANG="$lang"
TAVRO_SHOT_DIR="$out" "$build/test_ui" --gtest_filter='Screens.*'
TAVRO_MATCH_SHOTS="$out" "$build/test_match" --gtest_filter='Shots.*'
echo "screenshots in $out"
