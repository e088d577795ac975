#!/usr/bin/env bash
# Lists the functions over the limits of .clang-tidy: longer than 60 lines or of cognitive
# complexity above 25, largest first. Reads the compile commands of a configured build (the test
# build by default: run tools/test.sh once first). Exits 1 when any function is over a limit.
#   tools/tidy.sh [--tests] [folder...]   (default folders: engine manager table ui match app bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVRO_TEST_BUILD:-$root/build-test}"
folders=()
with_tests=0
for a in "$@"; do
    if [ "$a" = "--tests" ]; then with_tests=1; else folders+=("$a"); fi
done
[ ${#folders[@]} -gt 0 ] || folders=(engine manager table ui match app bench)
[ $with_tests -eq 0 ] || folders+=(tests)
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed (tools/install-deps.sh)"; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json; run tools/test.sh first"; exit 2; }

files=()
for f in "${folders[@]}"; do
    while IFS= read -r src; do files+=("$src"); done < <(find "$root/$f" -name '*.cpp' | sort)
done
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null >"$out" || true

# A warning names the function; the notes after it give its lines and its complexity.
awk -v root="$root/" '
    / warning: function .* exceeds recommended size\/complexity/ {
        split($1, loc, ":"); file = loc[1]; sub(root, "", file)
        match($0, /function .[^ ]+. /); fn = substr($0, RSTART + 10, RLENGTH - 12)
        key = file ":" loc[2] " " fn; seen[key] = 1; current = key; next
    }
    / warning: function .* has cognitive complexity of / {
        split($1, loc, ":"); file = loc[1]; sub(root, "", file)
        match($0, /function .[^ ]+. /); fn = substr($0, RSTART + 10, RLENGTH - 12)
        key = file ":" loc[2] " " fn; seen[key] = 1
        match($0, /complexity of [0-9]+/); cc[key] = substr($0, RSTART + 14, RLENGTH - 14)
        next
    }
    / note: [0-9]+ lines including whitespace and comments/ {
        match($0, /note: [0-9]+ lines/); lines[current] = substr($0, RSTART + 6, RLENGTH - 12)
    }
    END {
        for (k in seen) printf "%6s %6s  %s\n", (k in lines ? lines[k] : "-"), (k in cc ? cc[k] : "-"), k
    }' "$out" | sort -u | sort -k1,1nr -k2,2nr >"$out.table"
if [ -s "$out.table" ]; then
    echo " lines  cogn.  function (over 60 lines or cognitive complexity 25)"
    cat "$out.table"
    echo "$(wc -l <"$out.table") functions over a limit"
    rm -f "$out.table"
    exit 1
fi
rm -f "$out.table"
echo "tidy: every function is within the limits"
