#!/usr/bin/env bash
# Regression check for changes that must not change any output: runs the same fixtures with two
# builds and compares what they write byte for byte (installer scripts, compiled scripts, setups
# and volumes, build reports, packed streams, listings, messages and exit codes).
#
#   scripts/compare-outputs.sh --fixtures OLD_PROGRAM NEW_PROGRAM [--work DIR]
#   scripts/compare-outputs.sh --keep-tests BUILD OUT     # run BUILD's tests, keeping what they write
#   scripts/compare-outputs.sh --tests OLD_OUT NEW_OUT    # compare two trees kept by --keep-tests
#
# --fixtures: the example project (built by parcelwright, its script from pwtool generate and
# built by pwtool), scripts packing this repository's sources with several option sets (levels,
# solid, password, volumes, stored extensions), the seed scripts of the fuzz targets, and pwtool
# pack at several levels; the example is taken from BUILD_DIR (default build).
# --keep-tests: every test fixture's temporary folder is kept (PW_TEST_KEEP) and every file time
# is one fixed time, so the setups the tests build can be compared between two trees.
# Exit code 0 when everything agrees; what differs is listed.
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"

usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; }

# Two files agree when equal, or when they differ only in the names of temporary folders and the
# process numbers in them (reports and messages name these; columns may shift by their length).
# COMPARE_PATHS="OLD=NEW ..." names folders that stand for each other (the source and build
# folders of two trees), in host and in Windows spelling.
same_file() {
    cmp -s "$1" "$2" && return 0
    local norm='s/(pw-test-|pwbuild-test-|pw_[a-z]+_|pwtool_pack_)[0-9]+/\1N/g; s/pwuninst-[0-9]+-/pwuninst-N-/g'
    local pair from to
    for pair in ${COMPARE_PATHS:-}; do
        from="${pair%%=*}"; to="${pair#*=}"
        norm="$norm; s#$from#$to#g; s#Z:${from//\//\\\\}#Z:${to//\//\\\\}#g"
    done
    norm="$norm; s/ +/ /g; s/ in [0-9.]+ s\b/ in T s/g"
    cmp -s <(sed -E "$norm" "$1") <(sed -E "$norm" "$2")
}

compare_trees() {   # OLD NEW [new-ok]: every file of both trees, listed when it differs or is missing
    local bad=0 f n=0 added=0
    while IFS= read -r f; do
        n=$((n + 1))
        if [ ! -f "$2/$f" ]; then echo "only in $1: $f"; bad=1
        elif ! same_file "$1/$f" "$2/$f"; then echo "differs: $f"; bad=1; fi
    done < <(cd "$1" && find . -type f ! -path '*/program/pwtool' ! -path '*/program/parcelwright' ! -name '*.pwpart' | sort)
    while IFS= read -r f; do
        # Tests added since the old tree have no counterpart; their files are only counted.
        if [ ! -f "$1/$f" ]; then
            if [ "$3" = new-ok ]; then added=$((added + 1)); else echo "only in $2: $f"; bad=1; fi
        fi
    done < <(cd "$2" && find . -type f ! -path '*/program/pwtool' ! -path '*/program/parcelwright' ! -name '*.pwpart' | sort)
    [ $added -eq 0 ] || echo "compare-outputs: $added files of tests the old tree does not have"
    if [ $bad -eq 0 ]; then echo "compare-outputs: $n files agree"; else echo "compare-outputs: differences (of $n files)"; fi
    return $bad
}

# File times go into setups, and test fixtures write their files while they run: a small
# preloaded library answers every stat with one fixed time.
fixed_times() {   # DIR: prints the library's path, made in DIR
    local lib="$1/fixed-times.so"
    [ -f "$lib" ] || cc -shared -fPIC -O1 -o "$lib" -x c - -ldl <<'C' || return 1
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
static void fix(struct stat* st) {
    struct timespec t = {983750400, 0};
    st->st_atim = st->st_mtim = st->st_ctim = t;
}
#define WRAP(name, params, args)                                        \
    int name params {                                                   \
        static int (*real) params;                                      \
        if (!real) real = (int (*) params)dlsym(RTLD_NEXT, #name);      \
        int r = real args;                                              \
        if (r == 0) fix(st);                                            \
        return r;                                                       \
    }
WRAP(stat, (const char* p, struct stat* st), (p, st))
WRAP(lstat, (const char* p, struct stat* st), (p, st))
WRAP(fstat, (int fd, struct stat* st), (fd, st))
WRAP(fstatat, (int dir, const char* p, struct stat* st, int flags), (dir, p, st, flags))
C
    echo "$lib"
}

# One run of the fixtures with the program folder $1 in the folder $2, its results left in $2/res.
# Outputs name the paths they were built from, so both runs use the same folder.
run_fixtures() {
    local prog="$1" out="$2"
    rm -rf "$out"; mkdir -p "$out/home" "$out/res" "$out/root/build"
    cp -a "$prog" "$out/program"
    local tool="$out/program/pwtool" log="$out/res/log.txt" lib
    lib="$(fixed_times "$out/..")" || exit 1
    export PARCELWRIGHT_DRIVES="C=$out/home" SOURCE_DATE_EPOCH=983750400 PARCELWRIGHT_BUILD_THREADS=3
    # Builds name working folders after their process number: each command gets the same one in
    # a process namespace of its own when unshare can make one.
    local pidns=()
    if unshare --pid --fork --map-root-user true 2>/dev/null; then pidns=(unshare --pid --fork --map-root-user); fi
    run() {
        local name="$1"; shift
        LD_PRELOAD="$lib" "${pidns[@]}" "$@" > "$out/res/$name.out" 2> "$out/res/$name.err"
        echo "$name $?" >> "$log"
    }

    # The example project; its paths are relative to the repository's top folder.
    ln -s "$here/examples" "$out/root/examples"
    cp -a "$build/examples" "$out/root/build/examples"
    rm -rf "$out/root/build/examples/demo/setup"
    cd "$out/root" || exit 1
    cp "$build/examples/demo/Hello Notes.pwj" "$out/res/example.pwj"
    run example-build env PARCELWRIGHT_DISPLAY=headless "$out/program/parcelwright" "build/examples/demo/Hello Notes.pwj"
    cp "$out/program/Projects/temp.log" "$out/res/example-report.log" 2>/dev/null
    run example-extract "$tool" extract build/examples/demo/setup/hellonotes-setup.exe -o "$out/res/example-files"
    cp -a "$out/root/build/examples/demo/setup" "$out/res/example-setup"
    run example-generate "$tool" generate "build/examples/demo/Hello Notes.pwj" -o "$out/res/example.ini"
    run example-compile "$tool" compile "$out/res/example.ini" -o "$out/res/example.crp"
    run example-script-build "$tool" build "$out/res/example.ini"
    cp -a "$out/root/build/examples/demo/setup" "$out/res/example-script-setup"
    cp "$out/program/Projects/example.log" "$out/res/example-script-report.log" 2>/dev/null
    run example-inspect "$tool" inspect "$out/res/example-setup/hellonotes-setup.exe" --json

    # Scripts into compiled scripts.
    local s
    for s in "$here"/tests/fuzz/seeds/script/*.ini; do
        run "compile-$(basename "$s")" "$tool" compile "$s" -o "$out/res/compiled-$(basename "$s").crp"
    done

    # Builds of the repository's sources with several option sets.
    local opts n=0 src="Z:${here//\//\\}"
    while IFS= read -r opts; do
        n=$((n + 1))
        {
            printf '[Options]\r\nDirOutput="C:\\b%s"\r\nNameExe=setup.exe\r\nNameDisk=disk%%i.pak\r\n' "$n"
            printf 'Languages=English.ln\r\nExeUnpacker="#exepath#\\resource\\install.unp"\r\n'
            printf 'DllUnpacker="#exepath#\\resource\\brisk.dll"\r\nSfxSetup=1\r\n'
            printf '%s\r\n' $opts
            printf '\r\n[Scenario]\r\nFiles="%s\\src\\script\\*.*,#setuppath#,1,1,0000"\r\n' "$src"
            printf 'Files="%s\\README.md,#setuppath#\\doc,0,1,0000"\r\n' "$src"
            printf 'Files="%s\\data\\*.*,#setuppath#\\data,1,1,0000"\r\n' "$src"
        } > "$out/home/b$n.ini"
        run "build-$n" "$tool" build "$out/home/b$n.ini"
        cp -a "$out/home/b$n" "$out/res/build-$n"
        cp "$out/home/b$n.log" "$out/res/build-$n.log" 2>/dev/null
        run "inspect-$n" "$tool" inspect "$out/home/b$n/setup.exe" --json --password secret
    done <<'OPTIONS'
CompressLevel=10 Solid=0 NotCompress=zip,arj,rar,jpg
CompressLevel=1 Solid=1 NotCompress=md
CompressLevel=20 Solid=0 Password=secret NotCompress=
CompressLevel=5 Solid=1 DiskSize=20 TypeDisks=2 NotCompress=h
CompressLevel=0 Solid=0 NotCompress=txt TwoBytes=1
OPTIONS

    # Packed streams at several levels.
    local l
    for l in 1 9 10 11 20; do
        run "pack-$l" "$tool" pack -l "$l" "$out/res/pack-$l.pak" "$here/src/script/generator.cpp" "$here/README.md" "$here/data/Language/english.ln"
    done
    rm -rf "$out/program" "$out/root" "$out/home"
}

case "${1:-}" in
--fixtures)
    [ $# -ge 3 ] || { usage; exit 2; }
    old="$(cd "$2" && pwd)"; new="$(cd "$3" && pwd)"; work="/tmp/compare-outputs"
    [ "${4:-}" = "--work" ] && work="$5"
    mkdir -p "$work"; work="$(cd "$work" && pwd)"
    rm -rf "$work/old" "$work/new"
    (run_fixtures "$old" "$work/run") && mv "$work/run/res" "$work/old"
    # The engine files are built outside this comparison (and carry their link time): both
    # runs use the old ones, so only what the builder makes of them is compared.
    rm -rf "$work/new-program"; cp -a "$new" "$work/new-program"
    cp "$old"/resource/*.dll "$old"/resource/*.unp "$work/new-program/resource/" 2>/dev/null
    cp "$old"/uninstall.exe "$work/new-program/" 2>/dev/null
    (run_fixtures "$work/new-program" "$work/run") && mv "$work/run/res" "$work/new"
    compare_trees "$work/old" "$work/new" exact
    ;;
--keep-tests)
    [ $# -eq 3 ] || { usage; exit 2; }
    rm -rf "$3"; mkdir -p "$3"; out="$(cd "$3" && pwd)"
    lib="$(fixed_times "$(dirname "$out")")" || exit 1
    LD_PRELOAD="$lib" PW_TEST_KEEP="$out" ctest --test-dir "$2" -j8 > "$out.ctest.txt" 2>&1
    # Tests that compare file times fail under the fixed times; their outputs are compared all the same.
    echo "compare-outputs: $(find "$out" -type f | wc -l) files kept by the tests of $2 ($(grep -c 'Failed' "$out.ctest.txt") failed with fixed file times)"
    ;;
--tests)
    [ $# -eq 3 ] || { usage; exit 2; }
    compare_trees "$2" "$3" new-ok
    ;;
-h|--help) usage ;;
*) usage; exit 2 ;;
esac
