#!/usr/bin/env bash
# Regenerates the application icon: app/tavro.png (for the desktop entry) and app/TavroIcon.h
# (the same PNG's bytes, which the program sets as its window icon).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$tmp/icongen" "$root/tools/icon/icongen.cpp" $(pkg-config --cflags --libs cairo)
"$tmp/icongen" "$root/app/tavro.png" "$root/app/TavroIcon.h" 256
