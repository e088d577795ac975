#!/usr/bin/env bash
# Fails when a source file of the tree is named by no build file: with explicit source lists, a new
# file left out of its folder's CMakeLists.txt would otherwise never be compiled or run.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
missing=0
while IFS= read -r file; do
    found=0
    dir="$(dirname "$file")"
    rel="$(basename "$file")"
    # The file must appear, relative to that folder, in the build file of a folder above it.
    while :; do
        for build in "$dir/CMakeLists.txt"; do
            if [ -f "$build" ] && grep -qE "(^|[[:space:]/(])${rel//./\\.}([[:space:])]|$)" "$build"; then
                found=1
            fi
        done
        [ $found -eq 1 ] || [ "$dir" = "." ] && break
        rel="$(basename "$dir")/$rel"
        dir="$(dirname "$dir")"
    done
    if [ $found -eq 0 ]; then
        echo "not in any CMakeLists.txt: $file"
        missing=1
    fi
# The browser tests' npm packages (tests/web/node_modules) bring C files of their own.
done < <(find engine app table ui match lang tests bench tools -name node_modules -prune -o -type f \
             \( -name '*.cpp' -o -name '*.c' -o -name '*.java' \) -print | sort)
exit $missing
