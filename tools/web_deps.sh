#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links (SDL2, FreeType, SDL2_ttf, Bullet,
# Box2D, libsndfile, and GoogleTest for its tests) for WebAssembly from Debian's source packages, never
# from anywhere else. Each one is installed into DEPS_DIR/prefix (build-web/deps by default) and
# skipped next time while its stamp in DEPS_DIR/stamps still matches: the Debian source version
# the mirror offers, this script and the library's options. The folder may be a cache shared by
# several trees (tools/test.sh keeps one outside the tree); builds in it take turns.
# Usage: tools/web_deps.sh [DEPS_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${1:-$root/build-web/deps}"
mkdir -p "$deps/src" "$deps/build" "$deps/stamps" "$deps/prefix"
deps="$(cd "$deps" && pwd)"
prefix="$deps/prefix"
# One build at a time in a folder (several worktrees or CI runs may share one cache).
exec 9>"$deps/.lock"
if ! flock -n 9; then
  echo "web_deps: waiting for another build in $deps"
  flock 9
fi
jobs="${KAVO_WEB_JOBS:-3}"

export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The newest version of Debian source package $1 the configured mirrors offer, empty when
# apt knows none (no source lists, or no network: what is unpacked already is used then).
mirror_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n1
}

# Unpacks Debian's source package $1 once, again when the mirror has another version, and
# prints the folder it is in.
fetch_source() {
  local package="$1" dir version
  version="$(mirror_version "$package")"
  # The .dsc file's name carries the version without its epoch.
  if [ -n "$version" ] && ! [ -f "$deps/src/$package/${package}_${version#*:}.dsc" ]; then
    rm -rf "$deps/src/$package"
  fi
  dir="$(find "$deps/src/$package" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)"
  if [ -z "$dir" ]; then
    rm -rf "$deps/src/$package"
    mkdir -p "$deps/src/$package"
    (cd "$deps/src/$package" && apt-get source -qq "$package" >/dev/null)
    dir="$(find "$deps/src/$package" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  fi
  [ -n "$dir" ] || { echo "web_deps: no sources unpacked for $package" >&2; exit 1; }
  echo "$dir"
}

# Configures, builds and installs one CMake project for wasm: name, Debian source package,
# "fast" (optimised for speed: the physics, run every step) or "small" (for size: what runs at
# start-up or a little each frame), then the CMake options. The stamp keeps what it was built
# from and how; a library whose Debian version, options or recipe changed is built again.
build_one() {
  local name="$1" package="$2" kind="$3"
  shift 3
  local source start key optimise
  source="$(fetch_source "$package")"
  case "$kind" in
    fast) optimise="-O3 -DNDEBUG" ;;
    small) optimise="-Os -DNDEBUG" ;;
    *) echo "web_deps: unknown kind '$kind' for $name" >&2; exit 1 ;;
  esac
  # The recipe: this script and the files the library's preparation step copies in.
  local recipe="${name}_files"
  # The Debian version is in the name of the package's .dsc file.
  key="$(cd "$(dirname "$source")" && ls -- *.dsc | head -n1) $kind $* $( ({ cat "$root/tools/web_deps.sh" && cat ${!recipe:-}; } 2>/dev/null || true) |
    sha256sum | cut -c1-16)"
  if [ -f "$deps/stamps/$name" ] && [ "$(cat "$deps/stamps/$name")" = "$key" ]; then
    echo "web_deps: $name already built"
    return
  fi
  start=$(date +%s)
  echo "web_deps: building $name from $(basename "$source") ($kind)"
  rm -rf "$deps/build/$name" "$deps/stamps/$name"
  if declare -f prepare_"$name" >/dev/null; then prepare_"$name" "$source"; fi
  emcmake cmake -S "$source" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$optimise" -DCMAKE_CXX_FLAGS_RELEASE="$optimise" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log" >&2; exit 1; }
  emmake cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log" >&2; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log" >&2; exit 1; }
  echo "$key" >"$deps/stamps/$name"
  echo "web_deps: $name built in $(($(date +%s) - start)) s"
}

# FreeType with the font drivers the game's TrueType font needs and nothing else: its module
# list is a header the library is built with, so the unpacked sources get the game's own.
freetype_files="$root/tools/web/freetype_modules.h"
prepare_freetype() {
  cp "$root/tools/web/freetype_modules.h" "$1/include/freetype/config/ftmodule.h"
}

build_one sdl2 libsdl2 small -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_one freetype freetype small -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_one sdl2_ttf libsdl2-ttf small -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON -DBUILD_SHARED_LIBS=OFF
build_one bullet bullet fast -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
build_one box2d box2d fast -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# WAV reading and writing only: the game's clips are PCM WAV, so none of the codec libraries.
build_one sndfile libsndfile small -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF -DENABLE_SQLITE=OFF \
  -DINSTALL_PKGCONFIG_MODULE=ON
# For the engine tests that run in node (tools/web.sh --test); its checks throw, so it is
# built with the game's kind of exceptions.
build_one googletest googletest fast -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON \
  -DCMAKE_CXX_FLAGS=-fwasm-exceptions
# Header-only libraries from Debian's packages, each linked in by its own folder so that no
# other header of the host reaches the browser build.
for headers in glm nlohmann CLI stb; do
  [ -d "/usr/include/$headers" ] || { echo "web_deps: /usr/include/$headers is missing (tools/install-deps.sh)" >&2; exit 1; }
  ln -sfn "/usr/include/$headers" "$prefix/include/$headers"
done
# OpenAL's headers: emscripten's own lack the extension headers (types and constants the sound
# layer asks for at run time, when the browser's OpenAL offers them) and the calling-convention
# macros those use, so the whole standard set comes from Debian's OpenAL Soft; the functions
# behind them are emscripten's (-lopenal).
[ -f /usr/include/AL/alext.h ] || { echo "web_deps: /usr/include/AL/alext.h is missing (tools/install-deps.sh)" >&2; exit 1; }
[ -L "$prefix/include/AL" ] || rm -rf "$prefix/include/AL"
ln -sfn /usr/include/AL "$prefix/include/AL"
echo "web_deps: libraries in $prefix"
