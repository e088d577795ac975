#!/usr/bin/env bash
# Builds Tavro for the browser into build-web/, which then holds the site and nothing else:
# index.html, the page's loader, the game's script, WebAssembly and title pictures, the packs of
# the rest of the game, the web app manifest with its icons and a service worker that keeps every
# file for offline play. The build's own trees (the native tools, the staged assets, em++'s build
# and the logic suites for node) go in build-web-work/.
#
#   tools/web/build.sh            then serve build-web/ (python3 -m http.server -d build-web)
#
# Steps: the assets are drawn by the native tools (a build of its own, or the one named by
# TAVRO_WEB_NATIVE_BUILD that already drew them), the libraries come from tools/web/build-libs.sh
# (cached in build-web-libs/ by version), the label font is cut down to the characters the game
# uses, the assets are split into the title's and the packs that follow it (tools/web/pack.py),
# then em++ builds the game and the logic suites for node (build-web-work/cmake).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${TAVRO_WEB_OUT:-$root/build-web}"
work="${TAVRO_WEB_WORK:-$root/build-web-work}"
jobs="${TAVRO_WEB_JOBS:-$(nproc)}"
export TAVRO_WEB_JOBS="$jobs"
unset EM_CACHE
# Debian's emscripten finds acorn and its other node modules here when it optimises the output.
export NODE_PATH=/usr/share/nodejs

if [ "${TAVRO_WEB_SKIP_DEPS:-0}" != 1 ]; then "$root/tools/install-deps.sh" --web; fi

# 1. The assets and the icon, drawn by the native tools.
native="${TAVRO_WEB_NATIVE_BUILD:-$work/native}"
if [ -z "${TAVRO_WEB_NATIVE_BUILD:-}" ]; then
    cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_TESTS=OFF \
        -DTAVRO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j"$jobs" --target assets app_icon

# 2. The libraries.
libs="$("$root/tools/web/build-libs.sh" "${TAVRO_WEB_CACHE:-$root/build-web-libs}" | tail -1)"

# 3. The asset folder the page preloads: the drawn assets and the label font.
stage="$work/stage/assets"
rm -rf "$work/stage"
mkdir -p "$stage/fonts"
cp -r "$native/assets/." "$stage/"
/usr/bin/python3 "$root/tools/web/font-subset.py" --catalogue "$root/po/tavro.pot" \
    --font /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc \
    --out "$stage/fonts/NotoSansCJKjp-Bold-subset.otf"
# Each other language's labels in Noto Sans Bold, cut to its catalogue's characters, its outlines
# made CFF (the browser's FreeType reads no other); it travels in that language's pack, where the
# game finds it under the face's name (fonts/NotoSans-subset.otf).
for po in "$root"/po/*.po; do
    code="$(basename "$po" .po)"
    mkdir -p "$stage/lang/$code/fonts"
    /usr/bin/python3 "$root/tools/web/font-subset.py" --catalogue "$po" \
        --font /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf \
        --out "$stage/lang/$code/fonts/NotoSans-subset.otf"
done
# What travels over the network is made smaller than the desktop's copy. The music and jingles
# at Vorbis quality 0.1 (about 80 kbit/s for stereo, against 0.4 on the desktop): the same
# synthesis, the spectrum below 11 kHz within half a decibel, the top octave above 16 kHz cut.
"$native/tools/cardgen/soundgen" "$stage" --ogg-quality 0.1
# The pictures: a 256-colour palette with dithering where pngquant keeps its quality bound
# (otherwise the picture stays as it is), then recompressed losslessly by optipng.
shrink_png() {
    OMP_NUM_THREADS=1 xargs -0 -n1 -P"$jobs" sh -c '
        pngquant --quality 80-100 --speed 1 --strip --skip-if-larger --force --output "$0" "$0"
        rc=$?
        # 98: the palette would be larger; 99: it would fall below the quality bound.
        [ $rc = 0 ] || [ $rc = 98 ] || [ $rc = 99 ] || { echo "pngquant failed on $0" >&2; exit 255; }
        optipng -quiet -o2 "$0" || exit 255'
}
find "$stage" -name '*.png' -print0 | shrink_png
# The photographs (the title's and the table's backgrounds) at JPEG quality 75 with optimised
# tables: about half the bytes, no difference a phone's screen shows. Baseline, not progressive:
# the game's decoder reads that in one pass, on the frame that first draws the title.
for f in "$stage"/title/*.jpg "$stage"/bg/*.jpg; do
    djpeg "$f" | cjpeg -quality 75 -optimize > "$f.tmp"
    mv "$f.tmp" "$f"
done
# The font's licence travels with it (SIL OFL 1.1): the copyright notice, then the licence's
# own paragraph of the font package's copyright file (a paragraph that starts "License: SIL-1.1";
# the "Files:" paragraphs only name it).
ofl="$stage/fonts/LICENSE-OFL-1.1.txt"
{
    echo "Noto Sans CJK JP Bold (the subset fonts/NotoSansCJKjp-Bold-subset.otf), from fonts-noto-cjk:"
    echo "(c) 2014-2021 Adobe, with Reserved Font Name 'Source'."
    echo
    echo "Noto Sans Bold (the subsets lang/<language>/fonts/NotoSans-subset.otf), from fonts-noto-core:"
    echo "(c) 2010-2020 Google Inc., 2015-2020 Google LLC; under the same licence."
    echo
    awk 'start && /^License: SIL-1\.1[[:space:]]*$/ {on=1; next}
         {start = ($0 == "")}
         on && !/^[ \t]/ {exit}
         on {sub(/^[ \t]/, ""); if ($0 == ".") $0 = ""; print}' start=1 \
        /usr/share/doc/fonts-noto-cjk/copyright
} > "$ofl"
grep -q "SIL OPEN FONT LICENSE" "$ofl" && [ "$(wc -l < "$ofl")" -gt 50 ] ||
    { echo "build: no SIL OFL 1.1 text found in fonts-noto-cjk's copyright file" >&2; exit 1; }

# 4. What the title needs, preloaded with the game's script, and the packs of the rest.
packs="$work/packs"
rm -rf "$packs"
/usr/bin/python3 "$root/tools/web/pack.py" --stage "$stage" --title "$work/stage/title" --out "$packs"

# 5. The game and the logic suites, with em++.
cmake_dir="$work/cmake"
emcmake cmake -S "$root" -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release -DTAVRO_BUILD_BENCH=OFF \
    -DTAVRO_WEB_LIBS="$libs" -DTAVRO_WEB_ASSETS="$stage" -DTAVRO_WEB_TITLE_ASSETS="$work/stage/title" \
    -DTAVRO_WEB_PACKS="$packs/packs.json" -DTAVRO_WEB_ICON_DIR="$native/generated" >/dev/null
cmake --build "$cmake_dir" -j"$jobs"

# 6. The site: only what a browser is to fetch.
page="$root/tools/web/page"
rm -rf "$out"
mkdir -p "$out/icons"
cp "$cmake_dir/tavro.js" "$cmake_dir/tavro.wasm" "$cmake_dir/tavro.data" "$packs"/*.pack "$out/"
# Each language's own pictures: fetched only by a page in that language.
languages=()
for f in "$packs"/tavro-title-*.pack "$packs"/tavro-play-*.pack; do
    [ -e "$f" ] && languages+=("$(basename "$f")")
done
# Binaryen once more over emcc's output (with the features and memory assumptions emcc's own pass
# used): a few kilobytes smaller. The export and import names stay, as tavro.js calls them.
wasm-opt -Oz --mvp-features --low-memory-unused --zero-filled-memory "$out/tavro.wasm" -o "$out/tavro.wasm"
# The page's loader travels without its lines of comment (every phone downloads it first).
grep -v '^[[:space:]]*//' "$page/page.js" > "$out/page.js"
cp "$page/manifest.webmanifest" "$out/"
cp "$stage/fonts/LICENSE-OFL-1.1.txt" "$out/font-license.txt"
for size in 192 512; do
    "$native/tools/icon/icongen" "$out/icons/icon-$size.png" "$work/stage/icon-$size.h" "$size" >/dev/null
done
# The page's own icon, small and in the page itself: a browser's icon loader then asks the host
# for nothing, and the worker's copy of the manifest's icons is their only download.
"$native/tools/icon/icongen" "$work/stage/icon-32.png" "$work/stage/icon-32.h" 32 >/dev/null
printf '%s\0' "$out"/icons/*.png "$work/stage/icon-32.png" | shrink_png
page_icon="data:image/png;base64,$(base64 -w0 "$work/stage/icon-32.png")"
# Stored compressed, so that any static host sends the small files (the page unpacks them); the
# plain ones stay for a browser that cannot unpack.
gzipped=(tavro.js tavro.wasm tavro.data tavro-play.pack tavro-music.pack page.js "${languages[@]}")
for f in "${gzipped[@]}"; do gzip -9 -n -c "$out/$f" > "$out/$f.gz"; done
# The service worker's cache is named after the files' contents, so a new build replaces it.
# The page itself is left out of the sum: it is written with the version in it.
files=(page.js.gz tavro.js.gz tavro.wasm.gz tavro.data.gz tavro-play.pack.gz tavro-music.pack.gz
    manifest.webmanifest icons/icon-192.png icons/icon-512.png font-license.txt)
# The language packs count in the sum but are not in the worker's list: a player keeps the ones the
# page fetched (it puts them in the cache), not every language's.
langfiles=()
for f in "${languages[@]}"; do langfiles+=("$f.gz"); done
version="$( (cd "$out" && cat "${files[@]}" "${langfiles[@]}"; cat "$page/index.html" "$page/sw.js") |
    sha256sum | cut -c1-16)"
# The page knows each file's size (its loading screen counts against them) and the cache's name.
sizes="$(cd "$out" && for f in "${gzipped[@]}"; do
    printf '"%s":[%d,%d],' "$f" "$(stat -c %s "$f.gz")" "$(stat -c %s "$f")"; done)"
# The page's own texts in every language (JSON; put in by Python, as sed would read its escapes).
/usr/bin/python3 "$root/tools/web/page-words.py" --page "$page/index.html" "$page/page.js" \
    --po "$root"/po/*.po > "$work/words.json"
sed -e "s|@VERSION@|$version|" -e "s|@SIZES@|{${sizes%,}}|" -e "s|@ICON@|$page_icon|" \
    "$page/index.html" |
    /usr/bin/python3 -c 'import sys; w = open(sys.argv[1]).read().strip()
sys.stdout.write(sys.stdin.read().replace("@WORDS@", w))' "$work/words.json" > "$out/index.html"
list="$(printf '"%s",' ./ "${files[@]}")"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|${list%,}|" "$page/sw.js" > "$out/sw.js"
first=0
for f in tavro.js tavro.wasm tavro.data page.js; do first=$((first + $(stat -c %s "$out/$f.gz"))); done
all="$(cd "$out" && cat index.html "${files[@]}" | wc -c)"
echo "build: $out (version $version): $((first / 1024)) KiB before the title, $((all / 1024)) KiB in all"
for f in "${languages[@]}"; do
    echo "build: $f: $(( $(stat -c %s "$out/$f.gz") / 1024 )) KiB, fetched only in its language"
done
