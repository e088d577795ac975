#!/usr/bin/env bash
# Builds the libraries the game links (SDL2, SDL2_image, SDL2_ttf with FreeType, SDL2_mixer,
# pugixml) for the browser with Debian's emscripten, from Debian's own source packages.
#
#   tools/web/build-libs.sh [CACHE_DIR]     prints the prefix (CACHE_DIR/<key>) on its last line
#
# The prefix holds include/ and lib/*.a. Its key is made from the source package versions, the
# compiler's version and this script, so a second run finds the libraries already built.
# Each library is compiled straight from its listed sources (no configure step): the options
# below pick what the game uses (PNG through the bundled stb_image, Ogg Vorbis through the bundled
# stb_vorbis, WAV, OpenType fonts with CFF outlines).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="${1:-${TAVRO_WEB_CACHE:-$root/build-web-libs}}"
jobs="${TAVRO_WEB_JOBS:-$(nproc)}"
# emscripten's own ports would be downloaded: the cache stays emscripten's default.
unset EM_CACHE

packages=(libsdl2 libsdl2-image libsdl2-ttf freetype libsdl2-mixer pugixml)

# The version apt-get source would fetch, from the .dsc name it prints.
version_of() {
    apt-get source --print-uris "$1" 2>/dev/null | awk '/\.dsc /{print $2; exit}' |
        sed -e "s/^$1_//" -e 's/\.dsc$//'
}

key_input=""
declare -A version
for p in "${packages[@]}"; do
    v="$(version_of "$p")"
    if [ -z "$v" ]; then
        echo "build-libs: no source package '$p' (is there a deb-src entry? tools/install-deps.sh --web adds one)" >&2
        exit 1
    fi
    version[$p]="$v"
    key_input+="$p=$v;"
done
key_input+="$(emcc --version | head -1);$(sha256sum "$0" | cut -c1-16)"
key="$(printf '%s' "$key_input" | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ -f "$prefix/.done" ]; then
    echo "build-libs: up to date ($prefix)" >&2
    echo "$prefix"
    exit 0
fi

work="$cache/src-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include/SDL2" "$prefix/lib"
echo "build-libs: fetching ${packages[*]}" >&2
(cd "$work" && for p in "${packages[@]}"; do
    apt-get source -qq "$p=${version[$p]}" >>"$work/fetch.log" 2>&1 ||
        { cat "$work/fetch.log" >&2; exit 1; }
done)
src() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

# Built for size, as the game is: the bytes travel to every phone, and the software renderer's
# frame measured no slower than at -O2. As LLVM bitcode (-flto), so that the game's link drops and
# inlines across the libraries too.
CFLAGS=(-Oz -flto -DNDEBUG)
# compile OUTLIB SOURCES... (with extra flags in the array EXTRA): objects in parallel, then ar.
compile() {
    local out="$1"
    shift
    local objdir="$work/obj-$(basename "$out" .a)"
    mkdir -p "$objdir"
    local i=0 list=()
    for s in "$@"; do
        i=$((i + 1))
        list+=("$s" "$objdir/$i.o")
    done
    printf '%s\0%s\0' "${list[@]}" |
        xargs -0 -n2 -P"$jobs" sh -c 'emcc -c "$0" -o "$1" '"$(printf '%q ' "${CFLAGS[@]}" "${EXTRA[@]}")"
    emar rcs "$prefix/lib/$out" "$objdir"/*.o
}

# SDL2: its emscripten configuration header, the emscripten drivers and the generic fallbacks.
sdl="$(src libsdl2)"
cp "$sdl"/include/*.h "$prefix/include/SDL2/"
# The subsystems the game never opens are left out: joysticks, haptics, sensors, power, the disk
# audio driver. SDL's own UTF-8/UCS converters stand in for the C library's iconv, whose tables of
# Asian code pages would otherwise be linked.
sed -e 's|^#define SDL_JOYSTICK_EMSCRIPTEN 1|#define SDL_JOYSTICK_DISABLED 1|' \
    -e 's|^#define SDL_SENSOR_DUMMY 1|#define SDL_SENSOR_DISABLED 1|' \
    -e 's|^#define SDL_POWER_EMSCRIPTEN 1|#define SDL_POWER_DISABLED 1|' \
    -e 's|^#define SDL_AUDIO_DRIVER_DISK 1|/* no disk audio */|' \
    -e 's|^#define HAVE_ICONV\(_H\)\{0,1\} 1|/* no iconv */|' \
    "$sdl/include/SDL_config_emscripten.h" > "$prefix/include/SDL2/SDL_config.h"
for want in SDL_JOYSTICK_DISABLED SDL_SENSOR_DISABLED SDL_POWER_DISABLED "no disk audio" "no iconv"; do
    grep -q "$want" "$prefix/include/SDL2/SDL_config.h" ||
        { echo "build-libs: SDL_config_emscripten.h changed; '$want' not set" >&2; exit 1; }
done
sdl_sources=()
for d in . atomic audio audio/dummy audio/emscripten cpuinfo events file \
    filesystem/emscripten libm loadso/dlopen locale locale/emscripten misc misc/emscripten \
    render render/opengles2 render/software stdlib thread thread/generic \
    timer timer/unix video video/emscripten; do
    for f in "$sdl/src/$d"/*.c; do sdl_sources+=("$f"); done
done
# Every surface the game blits is 32-bit ARGB or RGBA (8-bit ones only from a grey JPEG): the
# blitters for YUV, RLE-encoded, 1-to-7-bit and RGB565 surfaces go.
EXTRA=(-I"$prefix/include/SDL2" -I"$sdl/src" -DUSING_GENERATED_CONFIG_H -Wno-deprecated-declarations
    -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_N_RGB565=0)
echo "build-libs: SDL2 ${version[libsdl2]}" >&2
compile libSDL2.a "${sdl_sources[@]}"

# FreeType: the modules for the one font the page ships, OpenType with CFF outlines, anti-aliased.
# The CFF driver hints it itself (pshinter holds its per-size hint data, so it stays): the
# auto-hinter is never asked, and the TrueType driver would have no font to load.
ft="$(src freetype)"
mkdir -p "$work/ftconfig/freetype/config"
cat > "$work/ftconfig/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
# No zlib, bzip2, libpng, HarfBuzz or Brotli in the browser: those options go. So do the parts
# the font has no use for: the glyph-name-to-Unicode list (it has a cmap), Mac resource forks,
# incremental loading, SVG, colour and bitmap glyphs, LCD rendering, variations, BDF properties
# and the name table's API.
sed -e 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* no zlib */|' \
    -e 's|^#define FT_CONFIG_OPTION_SYSTEM_ZLIB|/* no zlib */|' \
    -e 's,^#define FT_CONFIG_OPTION_USE_\(BZIP2\|PNG\|HARFBUZZ\|BROTLI\),/* off */,' \
    -e 's,^#define \(FT_CONFIG_OPTION_\(ADOBE_GLYPH_LIST\|MAC_FONTS\|GUESSING_EMBEDDED_RFORK\|INCREMENTAL\|SVG\|SUBPIXEL_RENDERING\)\)$,/* \1 off */,' \
    -e 's,^#define \(TT_CONFIG_OPTION_\(EMBEDDED_BITMAPS\|COLOR_LAYERS\|GX_VAR_SUPPORT\|BDF\|SFNT_NAMES\)\)$,/* \1 off */,' \
    "$ft/include/freetype/config/ftoption.h" > "$work/ftconfig/freetype/config/ftoption.h"
[ "$(grep -c '_OPTION_[A-Z_]* off \*/' "$work/ftconfig/freetype/config/ftoption.h")" = 11 ] ||
    { echo "build-libs: ftoption.h changed; not every option to drop was found" >&2; exit 1; }
ft_sources=("$ft"/src/base/{ftsystem,ftinit,ftdebug,ftbase,ftbbox,ftglyph,ftbitmap,ftmm,ftstroke,ftsynth}.c
    "$ft"/src/cff/cff.c "$ft"/src/psaux/psaux.c "$ft"/src/psnames/psnames.c
    "$ft"/src/pshinter/pshinter.c "$ft"/src/sfnt/sfnt.c "$ft"/src/smooth/smooth.c)
EXTRA=(-I"$work/ftconfig" -I"$ft/include" -DFT2_BUILD_LIBRARY
    "-DFT_CONFIG_MODULES_H=<freetype/config/ftmodule.h>")
echo "build-libs: freetype ${version[freetype]}" >&2
compile libfreetype.a "${ft_sources[@]}"
cp -r "$ft/include/." "$prefix/include/"
cp "$work/ftconfig/freetype/config/"*.h "$prefix/include/freetype/config/"

# SDL2_ttf, without HarfBuzz.
ttf="$(src libsdl2-ttf)"
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"
EXTRA=(-I"$prefix/include/SDL2" -I"$prefix/include" -DTTF_USE_HARFBUZZ=0)
echo "build-libs: SDL2_ttf ${version[libsdl2-ttf]}" >&2
compile libSDL2_ttf.a "$ttf/SDL_ttf.c"

# SDL2_image: PNG and JPEG through the bundled stb_image (the game has no other kind of picture).
img="$(src libsdl2-image)"
cp "$img/SDL_image.h" "$prefix/include/SDL2/"
img_sources=()
for f in "$img"/IMG*.c; do
    case "$(basename "$f")" in IMG_WIC.c) ;; *) img_sources+=("$f") ;; esac
done
EXTRA=(-I"$prefix/include/SDL2" -I"$img" -DLOAD_PNG -DLOAD_JPG -DUSE_STBIMAGE
    -DSDL_IMAGE_SAVE_PNG=0 -DSDL_IMAGE_SAVE_JPG=0)
echo "build-libs: SDL2_image ${version[libsdl2-image]}" >&2
compile libSDL2_image.a "${img_sources[@]}"

# SDL2_mixer: WAV and Ogg Vorbis (the bundled stb_vorbis). The WAV effects load through SDL's own
# reader (Mix_LoadWAV); all music is Ogg, so the WAV music decoder is left out.
mix="$(src libsdl2-mixer)"
cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"
mix_sources=("$mix"/src/*.c "$mix"/src/codecs/{load_aiff,load_voc,music_ogg,music_ogg_stb,mp3utils}.c)
EXTRA=(-I"$prefix/include/SDL2" -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs"
    -DMUSIC_OGG -DOGG_USE_STB)
echo "build-libs: SDL2_mixer ${version[libsdl2-mixer]}" >&2
compile libSDL2_mixer.a "${mix_sources[@]}"

# pugixml.
pugi="$(src pugixml)"
cp "$pugi"/src/pugixml.hpp "$pugi"/src/pugiconfig.hpp "$prefix/include/"
EXTRA=()
echo "build-libs: pugixml ${version[pugixml]}" >&2
(cd "$work" && em++ -c -Oz -flto -DNDEBUG "$pugi/src/pugixml.cpp" -o pugixml.o && emar rcs "$prefix/lib/libpugixml.a" pugixml.o)

for p in "${packages[@]}"; do echo "$p ${version[$p]}"; done > "$prefix/VERSIONS"
rm -rf "$work"
touch "$prefix/.done"
echo "build-libs: built in $prefix" >&2
echo "$prefix"
