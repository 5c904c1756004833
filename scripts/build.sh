#!/usr/bin/env bash
# Builds the web interface, then every native target into build/app/.
set -euo pipefail
cd "$(dirname "$0")/.."

(cd web && npm run --silent build)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
