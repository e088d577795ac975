#!/usr/bin/env bash
# Retakes the README's screenshots with the scripted runner: docs/make-shots.sh [build-dir]
set -euo pipefail
docs="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$docs/../build}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
run() {  # run <store contents> <script> [options...]
    printf '%b' "$1" > "$tmp/store.txt"
    printf '%b' "$2" | "$build/tavro" --headless --script - --store "$tmp/store.txt" --seed 3 --log "$tmp/log.txt" "${@:3}"
}
# The title screen of a fresh installation.
run '' "wait 0.3\nshot $docs/title.png\n"
# A match against the COM: a pair taken, a miss, and the COM turning its two cards.
run 'tutorialFlag=3\n' "wait 0.2\ntap 160 213\nwait 4\ntap 40 183\ntap 40 284\nwait 0.8\ntap 120 486\ntap 200 486\nwait 2.5\nshot $docs/match-com.png\n"
# Stage mode with four stages cleared: the stage select.
run 'tutorialFlag=3\nClearStage=4\n' "wait 0.2\ntap 160 266.25\nwait 1.0\nshot $docs/stage-select.png\n"
# The same title and match in English.
run '' "wait 0.3\nshot $docs/title-en.png\n" --lang en
run 'tutorialFlag=3\n' "wait 0.2\ntap 160 213\nwait 4\ntap 40 183\ntap 40 284\nwait 0.8\ntap 120 486\ntap 200 486\nwait 2.5\nshot $docs/match-com-en.png\n" --lang en
