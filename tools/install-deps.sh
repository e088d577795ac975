#!/usr/bin/env bash
# Installs the Debian packages the build needs: the base list below plus every list in
# tools/deps/*.txt (one package per line, '#' comments). Safe to run again; needs root or sudo.
# With --web it also installs tools/deps/web.txt (the browser build and its tests), adds a deb-src
# entry for the library sources when the machine has none, and installs the npm packages.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
web=0
[ "${1:-}" = "--web" ] && web=1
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
pkgs=(build-essential cmake pkg-config git
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libpugixml-dev libfontconfig-dev fonts-noto-cjk fonts-ipafont-gothic
      googletest libgtest-dev libgmock-dev libbenchmark-dev)
for f in "$here"/deps/*.txt; do
  [ -e "$f" ] || continue
  [ "$web" = 1 ] || [ "$(basename "$f")" != web.txt ] || continue
  while read -r line; do
    line="${line%%#*}"; line="$(echo "$line" | xargs)"
    [ -n "$line" ] && pkgs+=("$line")
  done < "$f"
done
missing=()
for p in "${pkgs[@]}"; do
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
