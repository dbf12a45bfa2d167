# Shared by the benchmark scripts: their work folder, the timed runs and the statistics of them.
# A script sets `bench` (its name, for messages) and `keep` (1 keeps the work folder), then
# sources this file.

# Prints the comment block at the head of the script (after its #! line): its help.
bench_help() {
    awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"
}

# Ends the benchmark unless $pwtool, the program it measures, is there.
need_pwtool() {
    [ -x "$pwtool" ] || { echo "$(basename "$0" .sh): $pwtool not found; build the tree first" >&2; exit 1; }
}

# Makes the work folder $work, removed at exit unless keep is 1.
bench_work() {
    [ -x /usr/bin/time ] || { echo "$bench: /usr/bin/time is needed (package time)" >&2; exit 1; }
    work="$(mktemp -d "${TMPDIR:-/tmp}/pw-$bench.XXXXXX")"
    if [ "$keep" -eq 0 ]; then trap 'rm -rf "$work"' EXIT; else echo "keeping $work" >&2; fi
}

# Installs makensis (Debian package nsis) when it is missing.
need_makensis() {
    command -v makensis > /dev/null && return
    echo "installing nsis" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq nsis
}

# measure FILE COMMAND...: runs the command under /usr/bin/time and appends a line
# "wall-seconds peak-kilobytes user-seconds system-seconds" to FILE; a failure ends the benchmark
# with the command's last lines.
measure() {
    local out="$1"; shift
    /usr/bin/time -f '%e %M %U %S' -o "$work/time" "$@" > "$work/log" 2>&1 || {
        echo "$bench: failed: $*" >&2
        tail -20 "$work/log" >&2
        exit 1
    }
    cat "$work/time" >> "$out"
}

# stats FILE [COLUMN [FORMAT]]: min, median and max of a column of numbers (default the first).
stats() {
    local c="${2:-1}" f="${3:-%8.2f}"
    sort -g -k"$c","$c" "$1" |
        awk -v c="$c" -v f="$f" '{v[NR] = $c} END {printf f " " f " " f, v[1], v[int((NR + 1) / 2)], v[NR]}'
}

# median FILE [COLUMN]
median() {
    local c="${2:-1}"
    sort -g -k"$c","$c" "$1" | awk -v c="$c" '{v[NR] = $c} END {print v[int((NR + 1) / 2)]}'
}

# bench_script OUTPUT-FOLDER LEVEL SOLID NOTCOMPRESS FILES-LINE: an installer script that packs
# one Files line into OUTPUT-FOLDER\setup.exe with the standard engine, on standard output.
bench_script() {
    cat <<END
[Options]
DirOutput=$1
NameDisk=disk%i.pak
NameExe=setup.exe
PrjName=${bench_title:-$bench}
Languages=english.ln
ExeUnpacker=#exepath#\\resource\\install.unp
DllUnpacker=0
SfxSetup=1
TypeDisks=0
CompressLevel=$2
NotCompress=$4
Solid=$3
[Scenario]
$5
END
}
