#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors with g++ in build/ and
# with clang in build-clang/, and runs every test of both; ends with the g++ build's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs="$(nproc)"
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_WERROR=ON -DCMAKE_CXX_COMPILER=clang++
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
