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
# The main job: the example project becomes a setup, built without the main window.
# On the terminal, also where a display is open (there the build dialog would wait for OK).
PARCELWRIGHT_DISPLAY=headless "$build/program/parcelwright" "$build/examples/demo/Hello Notes.pwj"
setup="$build/examples/demo/setup/hellonotes-setup.exe"
echo "setup written: $setup"
if "$build/program/pwtool" inspect --help >/dev/null 2>&1; then
    "$build/program/pwtool" inspect "$setup"
fi
