#!/usr/bin/env bash
# Builds everything with the sanitizers on and runs every test. Used by the README and CI.
# Then the browser build: the game and its logic suites with em++ (run in node), and the browser
# tests in headless Chromium (TAVRO_SKIP_WEB=1 leaves the browser part out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVRO_TEST_BUILD:-$root/build-test}"
web="${TAVRO_SKIP_WEB:-0}"
if [ "$web" = 1 ]; then "$root/tools/install-deps.sh" --test; else "$root/tools/install-deps.sh" --web; fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_SANITIZE=ON -DTAVRO_WERROR=ON
cmake --build "$build" -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
# One minute of random play against the sanitizer build: crashes, hangs and bad dumps.
python3 "$root/tools/soak.py" --build "$build" --seconds 60 --jobs 2
[ "$web" = 1 ] && exit 0

# The browser build reuses the assets the native build drew.
export TAVRO_WEB_OUT="${TAVRO_WEB_OUT:-$root/build-web}"
TAVRO_WEB_SKIP_DEPS=1 TAVRO_WEB_NATIVE_BUILD="$build" "$root/tools/web/build.sh"
ctest --test-dir "${TAVRO_WEB_WORK:-$root/build-web-work}/cmake" --output-on-failure -j"$(nproc)" --timeout 600
(cd "$root/tests/web" && TAVRO_NATIVE="$build/tavro" node --test browser/)
