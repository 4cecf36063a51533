#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, with Debian's emscripten) into build/web/page.
#   scripts/web.sh           build
#   scripts/web.sh --serve   build, then serve the page locally and print its address
#   scripts/web.sh --test    build, then run the browser tests (ctest -L web)
#   scripts/web.sh --measure build, then measure the page in headless Chromium (bench/web_page.cjs);
#                            --measure --shots also writes the phone screenshots into docs/;
#                            --measure --slowest N lists the N slowest frames
# SDL2, FreeType and SDL2_ttf come from Debian's source packages and are built once into
# ${XDG_CACHE_HOME:-~/.cache}/holdem-web/<emscripten version>/<library>-<version>; emscripten's
# own library cache lives there too. Emscripten's ports download at build time, which fails
# here, so none is used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-build}
port=${HOLDEM_WEB_PORT:-8321}

command -v emcc >/dev/null || scripts/install-deps.sh

emversion=$(emcc --version | sed -n '1s/.*) \([0-9][0-9.]*\).*/\1/p')
[ -n "$emversion" ] || emversion=$(emcc -dumpversion)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/holdem-web/$emversion
mkdir -p "$cache"
jobs=${HOLDEM_WEB_JOBS:-$(nproc)}

# Debian ships emscripten's system libraries prebuilt and its cache frozen: a tree of links
# to them is a cache of our own, where anything missing may still be built.
export EM_CACHE=$cache/emcache
if [ ! -e "$EM_CACHE/.linked" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$EM_CACHE"
  if [ -d /usr/share/emscripten/cache ]; then cp -rs /usr/share/emscripten/cache/. "$EM_CACHE/"; fi
  rm -f "$EM_CACHE/cache.lock"
  touch "$EM_CACHE/.linked"
fi
export EM_FROZEN_CACHE=0
export NODE_PATH=/usr/share/nodejs  # the JS optimizer's acorn

sdl_version=2.26.5
freetype_version=2.12.1
harfbuzz_version=6.0.0
ttf_version=2.20.1
prefixes=()  # of the libraries built so far, for the next to find them

# Unpacks Debian's source package `package` at `version` into a fresh folder; prints its path.
debian_source() {
  local package=$1 version=$2 where dir
  where=$(mktemp -d "$cache/src.XXXXXX")
  (cd "$where" && apt-get source -qq --only-source "$package" >/dev/null 2>&1) || {
    echo "web.sh: could not fetch Debian's source of $package (is there a deb-src line? scripts/install-deps.sh adds it)" >&2
    return 1
  }
  dir=$(find "$where" -mindepth 1 -maxdepth 1 -type d | head -1)
  case "$dir" in *"$version"*) ;; *) echo "web.sh: $package is not $version in Debian's source: $dir" >&2; return 1 ;; esac
  echo "$dir"
}

# The libraries' loops (SDL's blitters above all) vectorize to WebAssembly's SIMD, as the
# game's do; the flags are part of the folder's name.
dep_flags=-msimd128

# Builds a CMake project from Debian's source into $cache/<name>-<version>-<flags>, once.
build_dep() {
  local name=$1 package=$2 version=$3
  shift 3
  local prefix=$cache/$name-$version${dep_flags//-/_}
  local path
  path=$(IFS=';'; echo "${prefixes[*]:-}")
  prefixes+=("$prefix")
  [ -e "$prefix/.built" ] && return 0
  echo "=== web: building $name $version for WebAssembly (once, into $prefix)"
  local src
  src=$(debian_source "$package" "$version")
  rm -rf "$prefix"
  PKG_CONFIG_LIBDIR=$(pkg_dirs) emcmake cmake -S "$src" -B "$src/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$path" -DCMAKE_FIND_ROOT_PATH="$path" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$dep_flags" -DCMAKE_CXX_FLAGS="$dep_flags" "$@" >"$src/configure.log" || { cat "$src/configure.log"; return 1; }
  cmake --build "$src/build-wasm" -j "$jobs" >"$src/build.log" || { tail -50 "$src/build.log"; return 1; }
  cmake --install "$src/build-wasm" >/dev/null
  rm -rf "$(dirname "$src")"
  touch "$prefix/.built"
}

pkg_dirs() { local IFS=:; local d=(); for p in "${prefixes[@]}"; do d+=("$p/lib/pkgconfig"); done; echo "${d[*]:-}"; }

# Only what the renderer uses: surfaces, the software renderer and timers. No window, no
# audio device (Web Audio pulls the game's own mixer), no threads, joysticks or sensors.
build_dep sdl2 libsdl2 "$sdl_version" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON \
  -DSDL_AUDIO=OFF -DSDL_VIDEO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
  -DSDL_SENSOR=OFF -DSDL_THREADS=OFF -DSDL_FILESYSTEM=OFF -DSDL_MISC=OFF -DSDL_LOCALE=OFF -DSDL_LOADSO=OFF \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYVIDEO=OFF \
  -DSDL_OFFSCREEN=OFF -DSDL_CCACHE=OFF
build_dep freetype freetype "$freetype_version" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Debian's SDL2_ttf lays text out with HarfBuzz: so does the page's, or the words would not
# be where the desktop puts them.
build_dep harfbuzz harfbuzz "$harfbuzz_version" \
  -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
build_dep sdl2_ttf libsdl2-ttf "$ttf_version" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
# SDL2_ttf writes its pkg-config file for a shared build only.
ttf=$cache/sdl2_ttf-$ttf_version${dep_flags//-/_}
if [ ! -e "$ttf/lib/pkgconfig/SDL2_ttf.pc" ]; then
  mkdir -p "$ttf/lib/pkgconfig"
  cat >"$ttf/lib/pkgconfig/SDL2_ttf.pc" <<EOF
prefix=$ttf
Name: SDL2_ttf
Description: SDL2_ttf $ttf_version for WebAssembly
Version: $ttf_version
Requires: sdl2 freetype2 harfbuzz
Libs: -L\${prefix}/lib -lSDL2_ttf
Cflags: -I\${prefix}/include/SDL2
EOF
fi

# The browser tests' driver, outside the clone like the libraries.
puppeteer_version=23.11.1
node_dir=${XDG_CACHE_HOME:-$HOME/.cache}/holdem-web/node/puppeteer-core-$puppeteer_version
if [ ! -e "$node_dir/node_modules/puppeteer-core/package.json" ]; then
  echo "=== web: installing puppeteer-core $puppeteer_version into $node_dir"
  mkdir -p "$node_dir"
  npm install --silent --no-audit --no-fund --prefix "$node_dir" "puppeteer-core@$puppeteer_version" >/dev/null
fi

echo "=== web: configure and build"
cmake --preset web -DHOLDEM_WEB_PKG_CONFIG="$(pkg_dirs)" -DHOLDEM_WEB_NODE_PATH="$node_dir/node_modules" >/dev/null
cmake --build --preset web -j "$jobs"
page=$root/build/web/page
echo "=== web: page in $page ($(du -sh "$page" | cut -f1))"

case "$mode" in
  --serve)
    echo "Serving the game at http://localhost:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
    ;;
  --test) exec ctest --preset web ;;
  --measure)
    shift
    extra=()
    for a in "$@"; do
      if [ "$a" = --shots ]; then extra+=(--shots "$root/docs"); else extra+=("$a"); fi
    done
    NODE_PATH=$node_dir/node_modules exec node bench/web_page.cjs "$page" "${extra[@]}"
    ;;
  build) ;;
  *) echo "usage: scripts/web.sh [--serve|--test]" >&2; exit 2 ;;
esac
