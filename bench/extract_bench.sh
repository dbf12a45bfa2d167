#!/usr/bin/env bash
# Extract benchmark: builds a setup of a tree with `pwtool build` (not solid), packs the same tree
# with `tar -czf`, then times `pwtool extract` of the setup against `tar -xzf` of the archive,
# both into a fresh folder, and prints wall time, peak resident memory and the ratio of the two
# (min/median/max over the runs). The extracted trees are compared with the source.
#
#   bench/extract_bench.sh [--runs N] [--small N] [--big MB [--mix KIND]] [--pwtool PATH] [--keep]
#
#   --small N      a tree of N small files (300 to 3000 bytes of text, 100 to a folder;
#                  default 100000)
#   --big MB       instead, one file of MB megabytes: three of every four MiB text-like, the
#                  fourth as --mix says
#   --mix KIND     random: random bytes, which nothing compresses (the default); binaries: the
#                  machine's program binaries (ELF files of /usr/bin and /usr/lib in name order)
#   --level L      CompressLevel of the setup (default 1: the build is only the preparation,
#                  and reading costs the same at every level)
#   --runs N       extractions per tool (default 3)
#   --pwtool PATH  the pwtool to measure (default build/program/pwtool of this tree)
#   --keep         keep the temporary folder (its path is printed)
set -euo pipefail
bench=extractbench bench_title="Extract benchmark"
. "$(dirname "$0")/bench_lib.sh"

runs=3
small=100000
big=0
mix=random
level=1
keep=0
here="$(cd "$(dirname "$0")/.." && pwd)"
pwtool="$here/build/program/pwtool"
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --small) small="$2"; big=0; shift 2 ;;
    --big) big="$2"; shift 2 ;;
    --mix) mix="$2"; shift 2 ;;
    --level) level="$2"; shift 2 ;;
    --pwtool) pwtool="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) bench_help; exit 0 ;;
    *) echo "extract_bench: unknown argument $1" >&2; exit 2 ;;
    esac
done
need_pwtool
bench_work

# --- the tree ---
tree="$work/tree"
mkdir -p "$tree"
if [ "$big" -gt 0 ]; then
    case "$mix" in random|binaries) ;; *) echo "extract_bench: --mix is random or binaries" >&2; exit 2 ;; esac
    echo "making one file of $big MB (every fourth MiB: $mix)" >&2
    python3 - "$tree/big.dat" "$big" "$mix" <<'EOF'
import os, random, sys
path, mb, mix = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rng = random.Random(7)
def binaries():
    # Program binaries in name order, one MiB at a time, from the start again when all are used.
    names = []
    for root in ["/usr/bin", "/usr/lib/x86_64-linux-gnu"]:
        for folder, _, files in os.walk(root):
            names += [os.path.join(folder, n) for n in files]
    names = sorted(p for p in names if not os.path.islink(p) and os.path.isfile(p))
    pending = b""
    while True:
        found = False
        for p in names:
            try:
                with open(p, "rb") as f:
                    b = f.read()
            except OSError:
                continue
            if b[:4] != b"\x7fELF":
                continue
            found = True
            pending += b
            at = 0
            while len(pending) - at >= block:
                yield pending[at:at + block]
                at += block
            pending = pending[at:]
        if not found:
            sys.exit("extract_bench: no program binaries found")

words = [b"setup ", b"files ", b"the ", b"window ", b"volume ", b"engine ", b"packed ", b"\n"]
block = 1 << 20
fourth = binaries() if mix == "binaries" else None
with open(path, "wb") as f:
    for i in range(mb):
        if i % 4 == 3:
            f.write(next(fourth) if fourth else rng.randbytes(block))
        else:
            out = bytearray()
            while len(out) < block:
                out += words[rng.randrange(len(words))]
                if rng.randrange(64) == 0:
                    out += b"%d" % rng.randrange(1 << 30)
            f.write(out[:block])
EOF
else
    echo "making $small small files" >&2
    python3 - "$tree" "$small" <<'EOF'
import os, random, sys
root, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(11)
words = [b"setup ", b"files ", b"the ", b"window ", b"volume ", b"engine ", b"packed ", b"\n"]
for i in range(n):
    folder = os.path.join(root, "d%04d" % (i // 100))
    if i % 100 == 0:
        os.makedirs(folder, exist_ok=True)
    size = rng.randrange(300, 3000)
    out = bytearray()
    while len(out) < size:
        out += words[rng.randrange(len(words))]
    with open(os.path.join(folder, "f%06d.txt" % i), "wb") as f:
        f.write(out[:size])
EOF
fi
files=$(find "$tree" -type f | wc -l)
bytes=$(find "$tree" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
echo "tree: $files files, $bytes bytes" >&2

# --- the setup and the archive ---
mkdir -p "$work/pw" "$work/pwout"
bench_script 'D:\pwout' "$level" 0 "" 'Files=C:\tree\*.*,#setuppath#,1,1,1000' > "$work/pw/bench.ini"
export PARCELWRIGHT_DRIVES="C=$work;D=$work"
echo "building the setup" >&2
"$pwtool" build "$work/pw/bench.ini" > "$work/build.log" 2>&1 || { tail -20 "$work/build.log" >&2; exit 1; }
echo "packing the archive" >&2
tar -C "$tree" -czf "$work/tree.tar.gz" .


: > "$work/pw.times"
: > "$work/tar.times"
for ((i = 1; i <= runs; ++i)); do
    echo "run $i of $runs" >&2
    rm -rf "$work/x" && sync
    measure "$work/pw.times" "$pwtool" extract "$work/pwout/setup.exe" -o "$work/x"
    diff -r -q "$tree" "$work/x/setuppath" > /dev/null || { echo "extract_bench: the extracted tree differs" >&2; exit 1; }
    rm -rf "$work/t" && mkdir -p "$work/t" && sync
    measure "$work/tar.times" tar -C "$work/t" -xzf "$work/tree.tar.gz"
done

echo
echo "tree $files files, $bytes bytes; setup $(stat -c %s "$work/pwout/setup.exe") bytes, archive $(stat -c %s "$work/tree.tar.gz") bytes; $runs runs (min median max)"
for tool in pw tar; do
    awk '{print $2 / 1024}' "$work/$tool.times" > "$work/mb"
    printf '%-16s time s %s   peak MB %s\n' "$([ $tool = pw ] && echo "pwtool extract" || echo "tar -xzf")" \
        "$(stats "$work/$tool.times" 1)" "$(stats "$work/mb" 1)"
done
awk -v a="$(median "$work/pw.times" 1)" -v b="$(median "$work/tar.times" 1)" \
    'BEGIN {printf "extract / tar -xzf (median wall time): %.2f\n", a / b}'
