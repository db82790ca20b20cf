#!/usr/bin/env bash
# Builds Kavo Drive for the browser and serves it on 127.0.0.1, printing the URL.
#   tools/web.sh                 install what is missing, build, serve (Ctrl-C stops)
#   tools/web.sh --build-only    install what is missing, build, print where the files are
#   tools/web.sh --test          build, then check the wasm's size, run the engine core's tests
#                                in node, compare a scenario's telemetry with the desktop
#                                build's (built in build/ as tools/test.sh does) and load the
#                                page in headless Chromium
#   tools/web.sh --port N        serve on port N (default 8080)
# Everything it makes is under build-web/ (deps/ for the libraries, host/ for the clip
# generator, game/ for the game); KAVO_WEB_DEPS names another folder for the libraries (a
# cache kept between trees), KAVO_WEB_JOBS the number of build jobs (default 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

serve=1
test=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --test)
      serve=0
      test=1
      ;;
    --port)
      [ $# -ge 2 ] || { echo "web: --port needs a number" >&2; exit 2; }
      port="$2"
      shift
      ;;
    -h | --help)
      sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *) echo "web: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web: --port must be a whole number from 1 to 65535, not '$port'" >&2
  exit 2
fi

export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
# Debian's node does not search Debian's own module folder, where emscripten's tools are.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${KAVO_WEB_JOBS:-3}"
out="$root/build-web/game"
deps="${KAVO_WEB_DEPS:-$root/build-web/deps}"
# The shipped program's size limits: the wasm file, as served and gzipped (bytes).
max_wasm=4000000
max_wasm_gzip=1500000

tools/web_packages.sh
tools/web_deps.sh "$deps"

# The page's asset pack: the game's assets, and the UI font, which a browser has no system
# font to stand in for.
assets="$out/web_assets"
rm -rf "$assets"
mkdir -p "$assets/fonts"
cp -R assets/. "$assets/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$assets/fonts/ui.ttf"

# The sound clips come from the clip generator, a host program: a native build of it alone
# (no tests, no benchmarks) writes them, and the page packs them where the game looks.
host="$root/build-web/host"
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DKAVO_BUILD_TESTS=OFF -DKAVO_BUILD_BENCH=OFF \
  >"$host.configure.log" 2>&1 || { tail -n 40 "$host.configure.log" >&2; exit 1; }
cmake --build "$host" -j "$jobs" --target kavo_audio_clips
clips="$host/generated_audio"

start=$(date +%s)
targets=(kavodrive kavodrive_node)
web_tests=OFF
if [ "$test" -eq 1 ]; then
  web_tests=ON
  targets+=(kavo_web_core_tests)
fi
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DKAVO_WERROR=ON -DKAVO_BUILD_TESTS=OFF \
  -DKAVO_BUILD_BENCH=OFF -DKAVO_WEB_TESTS="$web_tests" -DKAVO_WEB_DEPS="$deps" \
  -DKAVO_WEB_ASSETS="$assets" -DKAVO_WEB_CLIPS="$clips" >"$out.configure.log" 2>&1 ||
  { tail -n 40 "$out.configure.log" >&2; exit 1; }
cmake --build "$out" -j "$jobs" --target "${targets[@]}"
echo "web: built in $(($(date +%s) - start)) s"

page="$out/page"
echo "web: the page:  $page/kavodrive.html (with kavodrive.js, kavodrive.wasm, kavodrive.data)"
echo "web: for node:  node --no-experimental-fetch $out/node/kavodrive_node.js --headless ..."
wasm_size=$(stat -c %s "$page/kavodrive.wasm")
wasm_gzip=$(gzip -9 -c "$page/kavodrive.wasm" | wc -c)
echo "web: kavodrive.wasm $wasm_size B ($wasm_gzip B gzipped), kavodrive.data $(stat -c %s "$page/kavodrive.data") B"
if [ "$test" -eq 1 ]; then
  if [ "$wasm_size" -gt "$max_wasm" ] || [ "$wasm_gzip" -gt "$max_wasm_gzip" ]; then
    echo "web: FAILED: kavodrive.wasm must be at most $max_wasm B ($max_wasm_gzip B gzipped)" >&2
    exit 1
  fi
  KAVO_ASSETS_DIR="$root/assets" node --no-experimental-fetch "$out/node/kavo_web_core_tests.js" --gtest_brief=1
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_WERROR=ON >/dev/null
  cmake --build build -j "$jobs" --target kavodrive
  /usr/bin/python3 tools/web/compare_telemetry.py build/src/app/kavodrive "$out/node/kavodrive_node.js"
  /usr/bin/python3 tools/web/page_check.py "$page"
  echo "web: every check passed"
fi
[ "$serve" -eq 1 ] || exit 0

echo "web: serving on http://127.0.0.1:$port/kavodrive.html (Ctrl-C stops)"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
