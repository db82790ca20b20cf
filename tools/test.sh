#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors with g++ in build/ and
# with clang in build-clang/, and runs every test of both; then builds the browser build and
# runs its checks (tools/web.sh --test: the engine tests in node, the desktop/node telemetry
# comparison, the page in headless Chromium); ends with the g++ build's summary. The browser's
# libraries are kept in KAVO_WEB_DEPS (default ~/.cache/kavo-drive/web-deps), built once for
# every tree on the machine and again only when their Debian version or recipe changes.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs="$(nproc)"
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_WERROR=ON -DCMAKE_CXX_COMPILER=clang++
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_WERROR=ON
cmake --build build -j "$jobs"
# Without a cache folder (no XDG_CACHE_HOME nor HOME) the libraries stay in the tree.
cache="${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}"
KAVO_WEB_JOBS="$jobs" KAVO_WEB_DEPS="${KAVO_WEB_DEPS:-${cache:+$cache/kavo-drive/web-deps}}" tools/web.sh --test
ctest --test-dir build --output-on-failure -j "$jobs"
