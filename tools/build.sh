#!/usr/bin/env bash
# Configures and builds the project into ./build (a working program folder).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/source-date.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake --build build -j"$(nproc)"
