#!/usr/bin/env bash
# Install benchmark of the installer engine, under wine (the same way the engine tests run it):
#  1. sizes: a setup without files against makensis's smallest setup (zlib, one empty section);
#  2. speed: a setup of a tree (about 100 MB by default) installed silently (`setup.exe /S /D=`)
#     against `pwtool extract` of the same setup, with wine's own start-up (`wine cmd /c exit`)
#     given beside them, and the installed tree compared with the source (the engine adds only
#     its uninstall log).
#
#   bench/install_bench.sh [--mb N] [--runs N] [--program DIR] [--keep]
#
#   --mb N         megabytes of the tree (default 100; files of 256 KB to 1 MB, text-like and
#                  binary-like halves)
#   --runs N       installs and extractions (default 3)
#   --program DIR  the program folder to measure (default build/program of this tree)
#   --keep         keep the temporary folder (its path is printed)
# wine, Xvfb and makensis (Debian packages wine, xvfb, nsis) are needed; nsis is installed when
# missing.
set -euo pipefail
bench=installbench bench_title="Install benchmark"
. "$(dirname "$0")/bench_lib.sh"
# The whole run on a private X server of its own, as the engine tests run.
if [ -z "${PW_INSTALL_BENCH_X:-}" ]; then
    PW_INSTALL_BENCH_X=1 exec "$(dirname "$0")/../tests/support/with_xvfb.sh" 800x600x24 "$0" "$@"
fi

mb=100
runs=3
keep=0
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$here/build/program"
while [ $# -gt 0 ]; do
    case "$1" in
    --mb) mb="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) bench_help; exit 0 ;;
    *) echo "install_bench: unknown argument $1" >&2; exit 2 ;;
    esac
done
pwtool="$program/pwtool"
need_pwtool
for tool in wine Xvfb python3; do
    command -v "$tool" > /dev/null || { echo "install_bench: $tool is needed" >&2; exit 1; }
done
need_makensis

bench_work
cleanup() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2> /dev/null || true
    [ "$keep" -eq 1 ] || rm -rf "$work"
}
trap cleanup EXIT

echo "making the wine prefix" >&2
"$here/tests/engine/make_prefix.sh" "$work/wine" > "$work/prefix.log" 2>&1 ||
    { tail -20 "$work/prefix.log" >&2; exit 1; }
export HOME="$work/wine/home" WINEPREFIX="$work/wine/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# One wine server for the whole run: otherwise each run would pay for a new one, and for the
# seconds an idle one lingers before it goes.
wineserver -p
export PARCELWRIGHT_DRIVES="C=$work;D=$work"


# --- 1. sizes ---
mkdir -p "$work/empty" "$work/nsis"
bench_script 'D:\out-empty' 7 0 "" "" > "$work/empty/empty.ini"
"$pwtool" build -q "$work/empty/empty.ini" > "$work/empty.log" 2>&1 || { tail "$work/empty.log" >&2; exit 1; }
cat > "$work/nsis/empty.nsi" <<'EOF'
SetCompressor zlib
OutFile "empty.exe"
RequestExecutionLevel user
Section
SectionEnd
EOF
(cd "$work/nsis" && makensis -V1 empty.nsi > /dev/null)
ours=$(stat -c %s "$work/out-empty/setup.exe")
theirs=$(stat -c %s "$work/nsis/empty.exe")

# --- 2. speed ---
echo "making a tree of $mb MB" >&2
python3 - "$work/tree" "$mb" <<'EOF'
import os, random, sys
root, mb = sys.argv[1], int(sys.argv[2])
rng = random.Random(5)
words = [b"setup ", b"files ", b"the ", b"window ", b"volume ", b"engine ", b"packed ", b"\n"]
left, i = mb << 20, 0
while left > 0:
    folder = os.path.join(root, "d%02d" % (i // 20))
    os.makedirs(folder, exist_ok=True)
    size = min(left, rng.randrange(256 << 10, 1 << 20))
    if i % 2:
        data = b"".join(rng.randbytes(4096) if rng.randrange(3) else bytes(4096)
                        for _ in range(size // 4096 + 1))[:size]
    else:
        out = bytearray()
        while len(out) < size:
            out += words[rng.randrange(len(words))]
        data = bytes(out[:size])
    with open(os.path.join(folder, "f%04d.%s" % (i, "bin" if i % 2 else "txt")), "wb") as f:
        f.write(data)
    left -= size
    i += 1
EOF
files=$(find "$work/tree" -type f | wc -l)
bytes=$(find "$work/tree" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
mkdir -p "$work/big"
bench_script 'D:\out-big' 7 0 "" 'Files=C:\tree\*.*,#setuppath#,1,1,1000' > "$work/big/big.ini"
echo "building the setup" >&2
"$pwtool" build -q "$work/big/big.ini" > "$work/big.log" 2>&1 || { tail "$work/big.log" >&2; exit 1; }

: > "$work/wine.times"; : > "$work/install.times"; : > "$work/extract.times"
for ((i = 1; i <= runs; ++i)); do
    echo "run $i of $runs" >&2
    rm -rf "$work/installed" && sync
    measure "$work/install.times" wine "$work/out-big/setup.exe" /S "/D=Z:$(echo "$work/installed" | tr / '\\')"
    diff -r -q -x uninstall.log "$work/tree" "$work/installed" > /dev/null ||
        { echo "install_bench: the installed tree differs" >&2; exit 1; }
    measure "$work/wine.times" wine cmd /c exit
    rm -rf "$work/x" && sync
    measure "$work/extract.times" "$pwtool" extract "$work/out-big/setup.exe" -o "$work/x"
done

echo
printf 'setup without files: ours %d bytes, makensis (zlib) %d bytes, ratio %.2f\n' \
    "$ours" "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN {print a / b}')"
echo "tree $files files, $bytes bytes; setup $(stat -c %s "$work/out-big/setup.exe") bytes; $runs runs (median)"
printf '%-28s %8.2f s\n' "wine start-up alone" "$(median "$work/wine.times")" \
    "setup.exe /S under wine" "$(median "$work/install.times")" \
    "pwtool extract" "$(median "$work/extract.times")"
awk -v a="$(median "$work/install.times")" -v w="$(median "$work/wine.times")" -v b="$(median "$work/extract.times")" \
    'BEGIN {printf "install / extract: %.2f (less wine start-up: %.2f)\n", a / b, (a - w) / b}'
