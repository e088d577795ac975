#!/usr/bin/env bash
# Installs the Debian packages named in the lists in tools/deps/ (one package per line, '#'
# comments). Without an argument, the lists play-*.txt: what building and running the game need
# (tools/play.sh). With --test, every list but web.txt: that and what the tests, the benchmarks and
# their tools need besides. With --web, every list (tools/test.sh): also the browser build and its
# tests, a deb-src entry for the library sources when the machine has none, and the npm packages.
# Safe to run again; needs root or sudo.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pattern="play-*.txt"
web=0
case "${1:-}" in
  "") ;;
  --test) pattern="*.txt" ;;
  --web) pattern="*.txt"; web=1 ;;
  *) echo "usage: $0 [--test|--web]" >&2; exit 2 ;;
esac
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get source needs a deb-src entry: a copy of the machine's own Debian source list with the
# type changed (the project names no server).
add_deb_src() {
    ls /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
        xargs -r grep -lqs '^Types:.*deb-src\|^deb-src ' && return 1
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $sudo tee /etc/apt/sources.list.d/tavro-deb-src.sources >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list |
            $sudo tee /etc/apt/sources.list.d/tavro-deb-src.list >/dev/null
    else
        echo "install-deps: no Debian source list to copy for deb-src" >&2
        return 1
    fi
    echo "install-deps: added a deb-src entry"
}

pkgs=()
for f in "$here"/deps/$pattern; do
  [ -e "$f" ] || continue
  [ "$web" = 1 ] || [ "$(basename "$f")" != web.txt ] || continue
  while read -r line; do
    line="${line%%#*}"; line="$(echo "$line" | xargs)"
    [ -n "$line" ] && pkgs+=("$line")
  done < "$f"
done
missing=()
for p in $(printf '%s\n' "${pkgs[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ "$web" = 1 ] && add_deb_src; then
  $sudo apt-get update -qq
  updated=1
fi
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
else
  echo "install-deps: installing ${missing[*]}"
  [ "$updated" = 1 ] || $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "$web" = 1 ]; then
  # The browser tests' driver, pinned by tests/web/package-lock.json.
  root="$(cd "$here/.." && pwd)"
  lock="$root/tests/web/package-lock.json"
  stamp="$root/tests/web/node_modules/.tavro-lock"
  if ! cmp -s "$lock" "$stamp" 2>/dev/null; then
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$lock" "$stamp"
  fi
fi
