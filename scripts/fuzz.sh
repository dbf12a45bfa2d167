#!/usr/bin/env bash
# Builds the fuzz targets (clang, -DPW_FUZZ=ON, in build-fuzz) and runs each for SECONDS
# (default 30) on its corpus, several at once; fails when any target finds a crash, hang or leak.
#   scripts/fuzz.sh [SECONDS] [TARGET...]       TARGET: item_store, ini, registry, ...
# A finding is written as build-fuzz/fuzz-findings/<target>-crash-* (or leak-, timeout-) and the
# target's log as build-fuzz/fuzz-logs/<target>.log. Replay one: build-fuzz/tests/fuzz/fuzz_<target> FILE
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
seconds="${1:-30}"
shift || true
build="${FUZZ_BUILD_DIR:-build-fuzz}"
mkdir -p "$build"
# The targets work in a temporary current folder: every path they get must be absolute.
build="$(cd "$build" && pwd)"
CC=clang CXX=clang++ cmake -S . -B "$build" -DPW_FUZZ=ON -DPW_TESTS=OFF -DPW_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$build"/tests/fuzz/fuzz_*; do
        name="${exe##*/fuzz_}"
        [ "$name" = seeds ] || targets+=("$name")
    done
fi
mkdir -p "$build/fuzz-logs" "$build/fuzz-findings"
# Side by side, but no more at once than FUZZ_JOBS (default: half the cores, at least one):
# each sanitized target holds a few hundred megabytes.
jobs_max="${FUZZ_JOBS:-$(( $(nproc) / 2 ))}"
[ "$jobs_max" -ge 1 ] || jobs_max=1
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
    corpus="$build/fuzz-corpus/$t"
    mkdir -p "$corpus"
    rm -f "$build/fuzz-logs/$t.rc"
    dirs=("$corpus")
    # Targets that read the same kinds of file share their seeds.
    case "$t" in
    imports) seeds="imports registry profile" ;;
    item_store) seeds="item_store project" ;;
    program_data) seeds="ini item_store"; dirs+=("$PWD/data/Language") ;;
    *) seeds="$t" ;;
    esac
    for s in $seeds; do
        for d in "$PWD/tests/fuzz/seeds/$s" "$build/fuzz-seeds/$s"; do [ -d "$d" ] && dirs+=("$d"); done
    done
    (
        code=0
        "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$t-" "${dirs[@]}" \
            >"$build/fuzz-logs/$t.log" 2>&1 || code=$?
        echo "$code" >"$build/fuzz-logs/$t.rc"
    ) &
done
wait
failed=0
for t in "${targets[@]}"; do
    if [ "$(cat "$build/fuzz-logs/$t.rc" 2>/dev/null)" = 0 ]; then
        echo "fuzz $t: $(grep -E '^#[0-9]+.*DONE' "$build/fuzz-logs/$t.log" | tail -1 | tr -s ' ')"
    else
        failed=1
        echo "fuzz $t: FAILED, see $build/fuzz-logs/$t.log" >&2
        tail -40 "$build/fuzz-logs/$t.log" >&2
    fi
done
exit $failed
