#!/usr/bin/env bash
# Build benchmark: packs one corpus of program files (shared libraries, headers, documentation
# copied from this machine into a temporary folder) into a setup with `pwtool build` at level 10,
# and the same corpus with makensis using zlib, non-solid, every file stored on its own
# (SetDatablockOptimize off: our format keeps no shared copies of identical files either).
# Prints wall time, peak resident memory and setup size of each tool, min/median/max over the
# runs; ours twice, packing on all cores and on one thread (PARCELWRIGHT_BUILD_THREADS=1), and the
# two setups must be the same byte for byte.
#
#   bench/build_bench.sh [--runs N] [--mb N] [--pwtool PATH] [--corpus DIR] [--keep]
#
#   --runs N       builds per tool (default 3)
#   --mb N         corpus size in MB (default 150)
#   --small N      a corpus of N small text files instead (200 to 4000 bytes each, cut from the
#                  machine's headers in 10 folders), where the cost per file counts most
#   --before PATH  another pwtool (an earlier build) measured on one thread in the same runs,
#                  right after ours: the ratio of its median wall time over ours on one thread
#                  is printed too, and the median of each run's own ratio
#   --random       a corpus of incompressible files (10 MB each, and one 1 MB file per 10 MB)
#                  instead of the machine's files: the worst case for memory, as packed files
#                  waiting in memory to be written are as large as they were
#   --pwtool PATH  the pwtool to measure (default build/program/pwtool of this tree)
#   --corpus DIR   use (or, when missing, make and keep) this corpus folder
#   --keep         keep the temporary folder (its path is printed)
#   --store LIST   NotCompress list of our script (default empty: both tools compress every
#                  file; makensis stores a file by itself when zlib cannot shrink it, ours only
#                  by extension, so "gz" is the fair setting for a corpus with .gz documents)
#   --solid        one solid stream for all files (makensis: SetCompressor /SOLID zlib)
#   --threads N    threads of the parallel run (PARCELWRIGHT_BUILD_THREADS; default: the
#                  build's own default, every core up to 16)
#
# Last it prints the ratios of the median wall times: one thread's over all threads', and
# makensis's over ours (and the earlier build's over ours with --before).
#
# Processor time (user + system) is printed beside wall time, as other work on the machine
# stretches the wall time of both tools.
#
# makensis (Debian package nsis) is installed when missing.
set -euo pipefail
bench=buildbench bench_title="Build benchmark"
. "$(dirname "$0")/bench_lib.sh"

runs=3
mb=150
here="$(cd "$(dirname "$0")/.." && pwd)"
pwtool="$here/build/program/pwtool"
corpus=""
keep=0
random=0
store=""
solid=0
threads=""
small=0
before=""
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --mb) mb="$2"; shift 2 ;;
    --pwtool) pwtool="$2"; shift 2 ;;
    --corpus) corpus="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --random) random=1; shift ;;
    --store) store="$2"; shift 2 ;;
    --solid) solid=1; shift ;;
    --threads) threads="$2"; shift 2 ;;
    --small) small="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    -h|--help) bench_help; exit 0 ;;
    *) echo "build_bench: unknown argument $1" >&2; exit 2 ;;
    esac
done
need_pwtool
need_makensis
bench_work

# --- corpus: regular files in name order, so every run and machine state packs the same set ---

# Copies files of SRC below DEST/NAME until BUDGET bytes; names outside a plain character set and
# names that differ only in letter case are passed over, as both tools must see the same files.
add_tree() {
    local src="$1" name="$2" budget="$3" maxfile="$4" pattern="$5"
    local total=0 size rel lower
    declare -A seen=()
    : > "$work/list"
    while IFS=$'\t' read -r size rel; do
        [ "$size" -gt 0 ] && [ "$size" -le "$maxfile" ] || continue
        [[ "$rel" =~ ^[A-Za-z0-9._+/-]+$ ]] || continue
        [[ "$rel" =~ $pattern ]] || continue
        lower="${rel,,}"
        [ -z "${seen[$lower]:-}" ] || continue
        [ -r "$src/$rel" ] || continue
        seen[$lower]=1
        echo "$rel" >> "$work/list"
        total=$((total + size))
        [ "$total" -lt "$budget" ] || break
    done < <(find "$src" -type f -printf '%s\t%P\n' 2>/dev/null | LC_ALL=C sort -t$'\t' -k2)
    mkdir -p "$dest/$name"
    tar -C "$src" -cf - -T "$work/list" | tar -C "$dest/$name" -xf -
}

make_corpus() {
    dest="$1"
    local bytes=$((mb * 1000000))
    mkdir -p "$dest"
    if [ "$small" -gt 0 ]; then
        echo "making a corpus of $small small files in $dest" >&2
        find /usr/include -type f -name '*.h' -printf '%p\n' | LC_ALL=C sort > "$work/headers"
        python3 - "$work/headers" "$dest" "$small" <<'PY'
import os, sys
dest, n = sys.argv[2], int(sys.argv[3])
text = b''
for name in open(sys.argv[1]).read().split('\n'):
    if name and len(text) < n * 2100 + 4000: text += open(name, 'rb').read()
x, pos = 12345, 0
for i in range(n):
    x = (x * 1103515245 + 12345) % 2147483648
    size = 200 + x % 3801
    if pos + size > len(text): pos = 0
    folder = os.path.join(dest, 'part%d' % (i % 10))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'file%05d.txt' % i), 'wb') as f:
        f.write(text[pos:pos + size])
    pos += size
PY
        return
    fi
    echo "making a corpus of $mb MB in $dest" >&2
    if [ "$random" -eq 1 ]; then
        for ((i = 0; i < mb / 11; ++i)); do
            head -c 10000000 /dev/urandom > "$dest/big$i.bin"
            head -c 1000000 /dev/urandom > "$dest/small$i.bin"
        done
        return
    fi
    add_tree /usr/lib/x86_64-linux-gnu lib $((bytes / 2)) 6000000 '\.so(\.[0-9]+)*$'
    add_tree /usr/include include $((bytes * 3 / 10)) 6000000 '.'
    add_tree /usr/share/doc doc $((bytes / 5)) 6000000 '.'
}

if [ -z "$corpus" ]; then
    corpus="$work/corpus"
    make_corpus "$corpus"
elif [ ! -d "$corpus" ]; then
    make_corpus "$corpus"
fi
corpus="$(cd "$corpus" && pwd)"
files=$(find "$corpus" -type f | wc -l)
bytes=$(find "$corpus" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
echo "corpus: $files files, $bytes bytes" >&2

# --- scripts: drive C is the corpus's parent, D the output folder ---

mkdir -p "$work/pw" "$work/pwout" "$work/nsis"
bench_script 'D:\pwout' 10 "$solid" "$store" "Files=C:\\$(basename "$corpus")\\*.*,#setuppath#,1,1,1000" > "$work/pw/bench.ini"
export PARCELWRIGHT_DRIVES="C=$(dirname "$corpus");D=$work"

cat > "$work/nsis/bench.nsi" <<EOF
Unicode true
Name "Build benchmark"
OutFile "$work/nsis/setup.exe"
SetCompressor $([ "$solid" -eq 1 ] && echo "/SOLID ")zlib
SetDatablockOptimize off
RequestExecutionLevel user
InstallDir "\$TEMP\\buildbench"
Section
  SetOutPath "\$INSTDIR"
  File /r "$corpus/*.*"
SectionEnd
EOF

# --- runs ---


: > "$work/pw.times"
: > "$work/pw1.times"
: > "$work/nsis.times"
: > "$work/before.times"
for ((i = 1; i <= runs; ++i)); do
    echo "run $i of $runs" >&2
    rm -f "$work/pwout/"*
    PARCELWRIGHT_BUILD_THREADS=1 measure "$work/pw1.times" "$pwtool" build "$work/pw/bench.ini"
    pw1size=$(( $(cat "$work/pwout/"* | wc -c) ))
    cp "$work/pwout/setup.exe" "$work/one-thread.exe"
    # The earlier build right after ours on one thread: a pair measured in the same moment of a
    # shared machine.
    if [ -n "$before" ]; then
        rm -f "$work/pwout/"*
        PARCELWRIGHT_BUILD_THREADS=1 measure "$work/before.times" "$before" build "$work/pw/bench.ini"
        beforesize=$(( $(cat "$work/pwout/"* | wc -c) ))
    fi
    rm -f "$work/pwout/"*
    if [ -n "$threads" ]; then
        PARCELWRIGHT_BUILD_THREADS="$threads" measure "$work/pw.times" "$pwtool" build "$work/pw/bench.ini"
    else
        measure "$work/pw.times" "$pwtool" build "$work/pw/bench.ini"
    fi
    pwsize=$(( $(cat "$work/pwout/"* | wc -c) ))
    cmp -s "$work/pwout/setup.exe" "$work/one-thread.exe" || { echo "build_bench: the parallel and the one-thread setup differ" >&2; exit 1; }
    rm -f "$work/nsis/setup.exe"
    measure "$work/nsis.times" makensis -V1 "$work/nsis/bench.nsi"
    nsissize=$(stat -c %s "$work/nsis/setup.exe")
done

row() {
    local name="$1" file="$2" size="$3"
    printf '%-11s time s %s   peak MB' "$name" "$(stats "$file" 1)"
    awk '{print $2 / 1024}' "$file" > "$work/mb"
    printf ' %s' "$(stats "$work/mb" 1)"
    awk '{print $3 + $4}' "$file" > "$work/cpu"
    printf '   cpu s %s   setup %d bytes\n' "$(stats "$work/cpu" 1)" "$size"
}
echo
echo "corpus $files files, $bytes bytes; $runs runs each (min median max); NotCompress=$store; Solid=$solid"
row "pwtool -j${threads:-all}" "$work/pw.times" "$pwsize"
row "pwtool -j1" "$work/pw1.times" "$pw1size"
row "makensis" "$work/nsis.times" "$nsissize"
[ -z "$before" ] || row "before -j1" "$work/before.times" "$beforesize"
awk -v all="$(median "$work/pw.times")" -v one="$(median "$work/pw1.times")" -v nsis="$(median "$work/nsis.times")" \
    'BEGIN {printf "ratios of median wall time: one thread / all threads %.2f   makensis / ours (all threads) %.2f\n", one / all, nsis / all}'
if [ -n "$before" ]; then
    paste "$work/before.times" "$work/pw1.times" | awk '{print $1 / $5}' > "$work/pairs"
    awk -v one="$(median "$work/pw1.times")" -v old="$(median "$work/before.times")" -v pair="$(median "$work/pairs")" \
        'BEGIN {printf "one thread: before / now %.2f (median of the runs'"'"' own ratios %.2f)\n", old / one, pair}'
fi
