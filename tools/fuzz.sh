#!/usr/bin/env bash
# Fuzzes the parsers with libFuzzer (clang, AddressSanitizer + UndefinedBehaviorSanitizer).
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     each target SECONDS long (default 60), one after another
#   TAVRO_FUZZ_JOBS=4 tools/fuzz.sh 900     the targets side by side instead
#
# Targets: store sprite_sheet script_line command_line (tests/fuzz/<target>_fuzz.cpp). Each starts
# from its committed corpus in tests/fuzz/corpus/<target>/ and grows a working corpus in
# <build>/corpus/<target>/ (not committed). A crash is written to <build>/crash-<target>-*; the
# script says how to keep it as a test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVRO_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(store sprite_sheet script_line command_line)

# clang and its libFuzzer runtime, from Debian's packages.
need=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
"$root/tools/install-deps.sh"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVRO_FUZZ=ON -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
run_one() {
  local t="$1"
  mkdir -p "$build/corpus/$t"
  echo "fuzz: $t for ${seconds} s"
  if "$build/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
       -artifact_prefix="$build/crash-$t-" "$build/corpus/$t" "$root/tests/fuzz/corpus/$t" \
       > "$build/fuzz-$t.log" 2>&1; then
    echo "fuzz: $t: $(grep -E '^stat::number_of_executed_units' "$build/fuzz-$t.log" | awk '{print $2}') inputs, no failure"
    return 0
  fi
  echo "fuzz: $t FAILED; the end of $build/fuzz-$t.log:"
  tail -n 40 "$build/fuzz-$t.log"
  for crash in "$build"/crash-"$t"-*; do
    [ -e "$crash" ] || continue
    echo "fuzz: to see it again:  $build/fuzz_$t $crash"
    echo "fuzz: to keep it as a test once fixed:"
    echo "        cp $crash $root/tests/fuzz/corpus/$t/crash-\$(sha1sum < $crash | cut -c1-12)"
    echo "      (the test build replays every file of that folder: ctest -R fuzz_corpus_$t)"
  done
  return 1
}
status=0
if [ "${TAVRO_FUZZ_JOBS:-1}" -gt 1 ]; then
  pids=()
  for t in "${targets[@]}"; do run_one "$t" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for t in "${targets[@]}"; do run_one "$t" || status=1; done
fi
exit $status
