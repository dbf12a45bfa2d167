#!/usr/bin/env bash
# Unpack benchmark: `pwtool unpack` against `gunzip -c` on the same bytes, for text, program
# binaries and already-compressed files of this machine (chosen as compress_bench does). Each
# corpus is packed once with `pwtool pack` at the level given and with `gzip -9`; then both are
# unpacked in turn, and the processor time (user + system) and peak memory of each are printed
# (min/median/max over the runs) with the ratio of the median speeds, ours over gunzip's. The
# unpacked bytes are compared with the corpus.
#
#   bench/unpack_bench.sh [--runs N] [--mb N] [--level L] [--pwtool PATH] [--keep]
#
#   --runs N       unpacks per tool and corpus (default 5)
#   --mb N         MiB per corpus (default 20)
#   --level L      CompressLevel of the packed streams (default 10)
#   --pwtool PATH  the pwtool to measure (default build/program/pwtool of this tree)
#   --keep         keep the temporary folder (its path is printed)
set -euo pipefail
bench=unpackbench
. "$(dirname "$0")/bench_lib.sh"

runs=5
mb=20
level=10
keep=0
here="$(cd "$(dirname "$0")/.." && pwd)"
pwtool="$here/build/program/pwtool"
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --mb) mb="$2"; shift 2 ;;
    --level) level="$2"; shift 2 ;;
    --pwtool) pwtool="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) bench_help; exit 0 ;;
    *) echo "unpack_bench: unknown argument $1" >&2; exit 2 ;;
    esac
done
need_pwtool
bench_work

# Regular files in name order, so every run and machine state measures the same bytes.
echo "collecting $mb MiB per corpus" >&2
python3 - "$work" "$mb" <<'EOF'
import os, sys
work, limit = sys.argv[1], int(sys.argv[2]) << 20
def collect(roots, want, name):
    files = []
    for root in roots:
        for folder, _, names in os.walk(root):
            for n in names:
                p = os.path.join(folder, n)
                if not os.path.islink(p) and os.path.isfile(p):
                    files.append(p)
    files.sort()
    data = bytearray()
    for p in files:
        if len(data) >= limit:
            break
        try:
            with open(p, "rb") as f:
                b = f.read()
        except OSError:
            continue
        if want(p, b):
            data += b
    with open(os.path.join(work, name + ".dat"), "wb") as f:
        f.write(data[:limit])
collect(["/usr/include", "/usr/share/doc"], lambda p, b: b"\0" not in b[:4096], "text")
collect(["/usr/bin", "/usr/lib/x86_64-linux-gnu"], lambda p, b: b[:4] == b"\x7fELF", "binaries")
collect(["/usr/share"], lambda p, b: p.endswith((".gz", ".xz", ".bz2", ".png", ".jpg", ".zip")), "compressed")
EOF

echo
echo "$mb MiB per corpus, level $level, $runs runs (processor time s and peak MB: min median max)"
for corpus in text binaries compressed; do
    data="$work/$corpus.dat"
    [ -s "$data" ] || { echo "$corpus: no files found"; continue; }
    "$pwtool" pack -l "$level" "$work/$corpus.pk" "$data" > /dev/null
    gzip -9 -c "$data" > "$work/$corpus.gz"
    : > "$work/pw.times"
    : > "$work/gz.times"
    for ((i = 1; i <= runs; ++i)); do
        measure "$work/pw.times" "$pwtool" unpack "$work/$corpus.pk" "$work/out"
        measure "$work/gz.times" sh -c 'gunzip -c "$1" > "$2"' sh "$work/$corpus.gz" "$work/outgz"
    done
    cmp -s "$work/out" "$data" || { echo "unpack_bench: $corpus unpacked differs" >&2; exit 1; }
    cmp -s "$work/outgz" "$data" || { echo "unpack_bench: $corpus gunzipped differs" >&2; exit 1; }
    for tool in pw gz; do
        awk '{print $3 + $4}' "$work/$tool.times" > "$work/$tool.cpu"
        awk '{print $2 / 1024}' "$work/$tool.times" > "$work/$tool.mb"
    done
    printf '%-10s pwtool unpack %s  peak %s | gunzip %s  peak %s | speed / gunzip %.2f\n' "$corpus" \
        "$(stats "$work/pw.cpu" 1 %7.3f)" "$(stats "$work/pw.mb")" "$(stats "$work/gz.cpu" 1 %7.3f)" "$(stats "$work/gz.mb")" \
        "$(awk -v a="$(median "$work/pw.cpu")" -v b="$(median "$work/gz.cpu")" 'BEGIN {print (a > 0 ? b / a : 0)}')"
done
