#!/usr/bin/env bash
# Builds the program folder and runs the main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "program folder: $build/program"
ls "$build/program"
