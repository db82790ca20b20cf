#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links (SDL2, FreeType, SDL2_ttf, Bullet,
# Box2D, libsndfile, and GoogleTest for its tests) for WebAssembly from Debian's source packages, never
# from anywhere else. Each one is installed into build-web/deps/prefix and skipped next time;
# delete its stamp file in build-web/deps/stamps (or the whole folder) to build it again.
# Usage: tools/web_deps.sh [DEPS_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${1:-$root/build-web/deps}"
mkdir -p "$deps/src" "$deps/build" "$deps/stamps" "$deps/prefix"
deps="$(cd "$deps" && pwd)"
prefix="$deps/prefix"
jobs="${KAVO_WEB_JOBS:-3}"

export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# Unpacks Debian's source package $1 once and prints the folder it is in.
fetch_source() {
  local package="$1" dir
  dir="$(find "$deps/src/$package" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)"
  if [ -z "$dir" ]; then
    mkdir -p "$deps/src/$package"
    (cd "$deps/src/$package" && apt-get source -qq "$package" >/dev/null)
    dir="$(find "$deps/src/$package" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  fi
  [ -n "$dir" ] || { echo "web_deps: no sources unpacked for $package" >&2; exit 1; }
  echo "$dir"
}

# Configures, builds and installs one CMake project for wasm: name, Debian source package,
# then the CMake options.
build_one() {
  local name="$1" package="$2"
  shift 2
  if [ -f "$deps/stamps/$name" ]; then
    echo "web_deps: $name already built"
    return
  fi
  local source start
  source="$(fetch_source "$package")"
  start=$(date +%s)
  echo "web_deps: building $name from $(basename "$source")"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$source" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log" >&2; exit 1; }
  emmake cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log" >&2; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log" >&2; exit 1; }
  touch "$deps/stamps/$name"
  echo "web_deps: $name built in $(($(date +%s) - start)) s"
}

build_one sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_one freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_one sdl2_ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON -DBUILD_SHARED_LIBS=OFF
build_one bullet bullet -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
build_one box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# WAV reading and writing only: the game's clips are PCM WAV, so none of the codec libraries.
build_one sndfile libsndfile -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF -DENABLE_SQLITE=OFF \
  -DINSTALL_PKGCONFIG_MODULE=ON
# For the engine tests that run in node (tools/web.sh --test); its checks throw, so it is
# built with the game's kind of exceptions.
build_one googletest googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON \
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
