#!/usr/bin/env bash
# A whole authoring session driven through the X server (Xvfb, xdotool), from an empty program
# folder: New "Demo", the output folder and setup name on page 0, the program name and caption
# (with its version) on page 1, English and German chosen, three files added at once through the
# file picker, a shortcut, a registry value, Build. The setup must hold the three files, the
# shortcut, the registry value and both languages. Every page and tab is photographed; the
# program is started again and every page and tab must look exactly as before (every value
# shown again); then the interface is switched to German and photographed page by page.
# Screenshots go to SHOTS. Skipped (exit 77) without Xvfb, xdotool or the netpbm tools.
#   authoring_session_x11.sh PROGRAM_DIR SHOTS
# SESSION_X11_PAUSE (seconds, default 0.4) is the pause after each action; waits for windows
# and files do not depend on it.
set -u
program="$1" shots="$2"
. "$(dirname "$0")/../support/x11_lib.sh"
x11_need xdotool xwd xwdtopnm pnmtopng pngtopnm python3
x11_enter 540 "$0" "$@"

work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/program/Projects" "$work/out" "$work/src" "$work/grab"
rm -rf "$shots"
mkdir -p "$shots/en" "$shots/de" "$shots/dialogs"
# A copy of the program folder without settings or projects: the first start.
for f in "$program"/*; do
    case "$(basename "$f")" in user.tvx | Projects) ;; *) cp -r "$f" "$work/program/" ;; esac
done
for f in one two three; do echo "the $f file" > "$work/src/$f.txt"; done
# The work folder is drive D: (short paths that fit their columns in the pictures).
export PARCELWRIGHT_DRIVES="C=$work/home;D=$work" PARCELWRIGHT_SCALE=1
unset PARCELWRIGHT_DISPLAY
win='D:'

pause=${SESSION_X11_PAUSE:-0.4}
say() { echo "[${SECONDS}s] $*"; }
grab() { xwd -root -silent | xwdtopnm 2>/dev/null > "$1"; }
# The screen once it has stopped changing (the program has drawn what it was sent), at most
# a few seconds: then as it is.
settle() {
    grab "$work/grab/a.ppm"
    for _ in $(seq 20); do
        sleep 0.25
        grab "$work/grab/b.ppm"
        cmp -s "$work/grab/a.ppm" "$work/grab/b.ppm" && return 0
        mv "$work/grab/b.ppm" "$work/grab/a.ppm"
    done
    return 0
}
shot() { settle; pnmtopng < "$work/grab/a.ppm" > "$shots/$1.png"; }
fail() { echo "FAILED: $*"; settle; pnmtopng < "$work/grab/a.ppm" > "$shots/failure.png"; exit 1; }
keys() { xdotool key --delay 80 "$@"; sleep "$pause"; }
type_text() { xdotool type --delay 20 "$1"; sleep "$pause"; }
# Pointer actions in a window's coordinates; afterwards the pointer rests outside every window,
# so no hint or hover shows in a screenshot.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep "$pause"; xdotool mousemove 1275 795; }
# Clicks into a text field, replaces its text and leaves it with Tab (which writes it back).
fill() { click "$1" "$2" "$3"; keys ctrl+a; type_text "$4"; keys Tab; }
start() {
    (cd "$work" && exec "$work/program/parcelwright") > "$work/run.log" 2>&1 &
    app=$!
    W=$(window "Parcelwright - $1")
    [ -n "$W" ] || fail "the main window did not open on $1: $(cat "$work/run.log")"
    activate "$W"
    sleep "$pause"
}
quit() {
    keys F10 Up Return
    ended "$app" 30 || fail "Exit did not end the program"
    wait "$app" || fail "the program ended with an error: $(cat "$work/run.log")"
    app=
}
# Places in the main window at scale 1 (it opens at 60,40, 960 by 680): the page list's
# entries, the first tab of a tabbed page and the add button of a list editor.
page() { click "$W" 80 $((95 + 40 * $1)); }
first_tab() { click "$W" 290 130; }
tabs_of() { case "$1" in 2 | 7) echo 3 ;; 5 | 6 | 8) echo 2 ;; *) echo 1 ;; esac; }
# Every page and tab, each into DIR/pageP-tabT.png: the page chosen in the page list, a tab by
# a click on the first one and Right from there.
tour() {
    for p in $(seq 0 8); do
        page "$p"
        for t in $(seq 0 $(($(tabs_of "$p") - 1))); do
            if [ "$(tabs_of "$p")" -gt 1 ]; then
                if [ "$t" = 0 ]; then first_tab; else keys Right; fi
            fi
            shot "$1/page$p-tab$t"
        done
    done
    page 0
}
# The text of project item N of a project file.
item() {
    "$program/pwtool" items "$1" | python3 -c '
import sys
n = sys.argv[1]
for line in sys.stdin:
    f = line.split()
    if f[0] == n:
        print(bytes.fromhex(f[2]).rstrip(b"\0").decode("cp1252") if len(f) > 2 else "")' "$2"
}

# --- The first start: a project of the author's own. ---
start ""
keys F10 Down Return
window "New project" >/dev/null || fail "the name dialog did not open"
type_text Demo
shot dialogs/new-project
keys Return
gone "New project" || fail "the name dialog stayed open"
W=$(window "Parcelwright - Demo")
[ -n "$W" ] || fail "the title does not name Demo"
say "made the project Demo"

# Page 0: where the setup goes and its name.
page 0
fill "$W" 640 138 "$win\\out"
fill "$W" 578 170 "demo-setup.exe"
# Page 1: the program's name, the caption with its version, German beside English.
page 1
fill "$W" 500 138 "Demo"
fill "$W" 688 170 "Demo 1.0"
click "$W" 806 290                       # German in the available languages
click "$W" 613 290                       # Add
# Page 3: three files at once through the file picker of a new row.
page 3
click "$W" 298 193
E=$(window "New row")
[ -n "$E" ] || fail "the item editor of the files did not open"
shot dialogs/new-file-row
keys Tab space                           # from the source field to its file button
P=$(window "Choose a file")
[ -n "$P" ] || fail "the file picker did not open"
height=$(xdotool getwindowgeometry "$P" | awk '/Geometry/ {split($2, s, "x"); print s[2]}')
click "$P" 465 $((height - 62))          # the file name field
type_text "$win\\src"; keys Return
type_text '"one.txt" "two.txt" "three.txt"'
shot dialogs/file-picker-three
keys Return
gone "New row" || fail "the item editor stayed open after three files"
say "added three files"
# Page 6: a shortcut to the first file.
page 6
first_tab
click "$W" 287 266
E=$(window "New row")
[ -n "$E" ] || fail "the item editor of the shortcuts did not open"
type_text "Demo"                         # the focus starts in the name
click "$E" 369 110                       # the target file
type_text 'one.txt'
shot dialogs/new-shortcut-row
keys Return
gone "New row" || fail "the shortcut's item editor stayed open"
# Page 5, second tab: a registry value.
page 5
first_tab; keys Right
click "$W" 287 168
E=$(window "New row")
[ -n "$E" ] || fail "the item editor of the registry did not open"
click "$E" 369 54;  type_text 'Software\Demo'
click "$E" 246 86;  type_text 'Greeting'
click "$E" 369 150; type_text 'Hello'
shot dialogs/new-registry-row
keys Return
gone "New row" || fail "the registry's item editor stayed open"

# Build from the menu; the dialog waits for its button once the report is written.
keys F10 Down Down Down Down Down Down Return
B=$(window "Building the setup")
[ -n "$B" ] || fail "the build dialog did not open: $(cat "$work/run.log")"
built "$work/out/demo-setup.exe" || fail "no setup was written: $(cat "$work/run.log")"
shot dialogs/build-finished
close_build "$B" "Building the setup" || fail "the build dialog did not close"
say "built"
activate "$W"

"$program/pwtool" inspect --json "$work/out/demo-setup.exe" > "$work/setup.json" || fail "pwtool inspect failed"
python3 - "$work/setup.json" <<'PY' || fail "the setup does not hold what the session entered"
import json, sys
d = json.load(open(sys.argv[1]))
files = [f["destination"] for f in d["files"]]
records = d["records"]
links = [r["fields"] for r in records if r["keyword"] == "Shortcut"]
values = [r["fields"] for r in records if r["keyword"] == "RegValSet"]
languages = [l["name"] for l in d["languages"]]
print("files:", files)
print("languages:", languages)
ok = True
def want(cond, what):
    global ok
    if not cond:
        print("wrong:", what); ok = False
want(all(("#setuppath#\\%s.txt" % n) in files for n in ("one", "two", "three")), "the three files")
want(any(l["a0"].endswith("\\Demo.lnk") and l["a1"] == "#setuppath#\\one.txt" for l in links), "the shortcut to one.txt")
want(any(v["root"] == 1 and v["key"] == "Software\\Demo" and v["name"] == "Greeting" and v["data"] == "Hello"
         for v in values), "the registry value")
want(languages == ["English", "German"], "both languages")
want(any(r["keyword"] == "DlgLanguage" and r["fields"]["a0"] == "Demo 1.0" for r in records), "the caption")
sys.exit(0 if ok else 1)
PY

tour en
say "photographed in English"
quit

# The project file holds what was typed.
project="$work/program/Projects/Demo.pwj"
for pair in "1=$win\\out" "2=demo-setup.exe" "3=Demo" "4=Demo 1.0" "5=English,German"; do
    got=$(item "$project" "${pair%%=*}")
    [ "$got" = "${pair#*=}" ] || fail "item ${pair%%=*} holds '$got', not '${pair#*=}'"
done
item "$project" 57 | grep -q 'three.txt' || fail "the files list was not saved"
item "$project" 75 | grep -q '"Demo"' || fail "the shortcut was not saved"
item "$project" 69 | grep -q '"Greeting"' || fail "the registry value was not saved"

# --- Started again: every page and tab shows what it showed before. ---
start "Demo"
mkdir -p "$work/again"
shots_saved="$shots"; shots="$work/again"; mkdir -p "$shots/en"
tour en
shots="$shots_saved"
# Alike: no pixel differs by more than the last bits of smoothing (a missing or changed text
# differs by far more).
differ=
for f in "$shots"/en/*.png; do
    again="$work/again/en/$(basename "$f")"
    pngtopnm "$f" > "$work/grab/first.ppm" && pngtopnm "$again" > "$work/grab/again.ppm" ||
        fail "cannot read $f"
    python3 - "$work/grab/first.ppm" "$work/grab/again.ppm" <<'PY' && continue
import sys
def pixels(path):
    data = open(path, "rb").read()
    magic, size, depth, body = data.split(b"\n", 3)
    return size, body
(size_a, a), (size_b, b) = pixels(sys.argv[1]), pixels(sys.argv[2])
far = 0 if a == b else sum(1 for x, y in zip(a, b) if abs(x - y) > 24)
sys.exit(0 if size_a == size_b and far == 0 else 1)
PY
    differ="$differ $(basename "$f")"
    cp "$again" "$shots/again-$(basename "$f")"
done
[ -z "$differ" ] || fail "after the restart these pages look different (again-*.png):$differ"
say "started again: every page and tab as before"

# --- German: the interface starts again in it, with the same project. ---
old=$W
keys F10 Right Down Right Down Down Return
for _ in $(seq 300); do
    W=$(xdotool search --onlyvisible --name "Parcelwright - Demo" 2>/dev/null | grep -vx "$old" | head -1)
    [ -n "$W" ] && break
    sleep 0.2
done
[ -n "$W" ] || fail "the interface did not come back in German: $(cat "$work/run.log")"
activate "$W"
tour de
# The item editor and the file picker in German too.
page 3
click "$W" 298 193
E=$(window "Neue Zeile")
[ -n "$E" ] || fail "the item editor did not open in German"
shot dialogs/new-file-row-de
keys Tab space
P=$(window "Eine Datei")
[ -n "$P" ] || fail "the file picker did not open in German"
shot dialogs/file-picker-de
keys Escape
gone "Eine Datei" || fail "Escape did not close the file picker"
keys Escape
gone "Neue Zeile" || fail "Escape did not close the item editor"
say "photographed in German"
quit
echo "passed: screenshots in $shots"
