#!/usr/bin/env bash
# Installs the Debian packages the build needs: the base list below plus every list in
# tools/deps/*.txt (one package per line, '#' comments). Safe to run again; needs root or sudo.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pkgs=(build-essential cmake pkg-config git
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libpugixml-dev libfontconfig-dev fonts-noto-cjk fonts-ipafont-gothic
      googletest libgtest-dev libgmock-dev libbenchmark-dev)
for f in "$here"/deps/*.txt; do
  [ -e "$f" ] || continue
  while read -r line; do
    line="${line%%#*}"; line="$(echo "$line" | xargs)"
    [ -n "$line" ] && pkgs+=("$line")
  done < "$f"
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
