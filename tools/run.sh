#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to kavodrive.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target kavodrive
exec ./build/src/app/kavodrive "$@"
