#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to kavodrive.
# It configures build/ exactly as tools/test.sh does, so the two share one build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_WERROR=ON
cmake --build build -j "$(nproc)" --target kavodrive
exec ./build/src/app/kavodrive "$@"
