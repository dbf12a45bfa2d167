#!/usr/bin/env bash
# The list editors of the example project driven through the X server (Xvfb, xdotool): three
# files added at once through the file picker, one of them disabled, moved up and duplicated,
# a shortcut edited, an edit cancelled; the project is built and the setup must hold exactly
# the enabled rows. Screenshots go to SHOTS. Skipped (exit 77) without Xvfb or xdotool.
#   list_editors_x11.sh LIST_TOUR PROGRAM_DIR EXAMPLE_PROJECT SHOTS
set -u
tour="$1" program="$2" example="$3" shots="$4"
. "$(dirname "$0")/../support/x11_lib.sh"
x11_need xdotool python3
x11_enter 140 "$0" "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/new" "$shots"
for f in one two three; do echo "the $f file" > "$work/new/$f.txt"; done
cp "$example" "$work/project.pwj"
export PARCELWRIGHT_DRIVES="C=$work/home" PARCELWRIGHT_SCALE=1
unset PARCELWRIGHT_DISPLAY

# Pause after each action for the program to take it (longer on slow or sanitized builds).
pause=${LIST_X11_PAUSE:-0.4}
# Each shot names the step reached, so a run that stops shows where.
shot() { echo "step: $1"; command -v xwd >/dev/null && xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$shots/$1.png"; }
fail() { echo "FAILED: $*"; shot failure; exit 1; }
at() { xdotool mousemove --window "$1" "$2" "$3"; }
click() { at "$1" "$2" "$3"; xdotool click 1; sleep "$pause"; }
double() { at "$1" "$2" "$3"; xdotool click --repeat 2 --delay 60 1; sleep "$pause"; sleep "$pause"; }
keys() { xdotool key --delay 60 "$@"; sleep "$pause"; }
type_text() { xdotool type --delay 15 "$1"; sleep "$pause"; }
row() { echo $((116 + 24 * $1)); }          # the middle of a list row (from 0)

"$tour" "$work/project.pwj" > "$work/tour.log" 2>&1 &
tour_pid=$!
W=$(window "Lists of")
[ -n "$W" ] || fail "the list window did not open"
# Clicks and keys go to it only once it has the focus (a loaded machine maps it late).
activate "$W"
sleep "$pause"
shot x11-lists-start

# Files: after the last row, three files at once through the file picker. Keys keep the
# focus in the list, so it is there again when the item editor closes.
click "$W" 90 "$(row 0)"
keys End Insert
E=$(window "New row")
[ -n "$E" ] || fail "the item editor did not open"
shot x11-item-59-new
# The focus starts in the source field; its file button is next.
keys Tab space
P=$(window "Choose a file")
[ -n "$P" ] || fail "the file picker did not open"
shot x11-file-picker
# The file name field, above the filter at the picker's bottom: first the folder, then the
# three names in the order they are to be added.
height=$(xdotool getwindowgeometry "$P" | awk '/Geometry/ {split($2, s, "x"); print s[2]}')
click "$P" 465 $((height - 62))
type_text "Z:${work//\//\\}\\new"; keys Return
type_text '"one.txt" "two.txt" "three.txt"'; shot x11-file-picker-three; keys Return
gone "New row" || fail "the item editor stayed open after several files"
shot x11-files-added

# The middle one of the three (the last one added is current): disabled, moved up, duplicated.
keys Up ctrl+d ctrl+Up ctrl+r
shot x11-files-disabled-moved-duplicated

# Shortcuts: the first row renamed; an edit of the second cancelled.
click "$W" 366 21
double "$W" 90 "$(row 0)"
E=$(window "Edit row")
[ -n "$E" ] || fail "the item editor did not open on the shortcut"
keys ctrl+a; type_text "Notes Editor"; shot x11-item-83-edit; keys Return
# The list takes clicks again only once the editor is gone (a loaded machine closes it late).
gone "Edit row" || fail "the item editor stayed open after Return"
double "$W" 90 "$(row 1)"
E=$(window "Edit row")
[ -n "$E" ] || fail "the item editor did not open on the second shortcut"
keys ctrl+a; type_text "Should not stay"; keys Escape
gone "Edit row" || fail "the item editor stayed open after Escape"
shot x11-shortcuts-after

keys ctrl+q
wait "$tour_pid" || fail "list_tour ended with an error: $(cat "$work/tour.log")"

# The build takes the project's relative paths from the repository.
# On the terminal: with the display the build dialog would wait for its OK.
PARCELWRIGHT_DISPLAY=headless "$program/parcelwright" "$work/project.pwj" > "$work/build.log" 2>&1 || fail "the build failed: $(cat "$work/build.log")"
setup=$(python3 - "$work/project.pwj" "$program/pwtool" <<'PY'
import subprocess, sys
out = subprocess.run([sys.argv[2], "items", sys.argv[1]], capture_output=True, text=True).stdout
items = {int(l.split()[0]): bytes.fromhex(l.split()[2]) if len(l.split()) > 2 else b"" for l in out.splitlines()}
text = lambda n: items[n].rstrip(b"\0").decode("cp1252")
folder, name = text(1), text(2)
print((folder.rstrip("\\") + "\\" + name + ("" if name.lower().endswith(".exe") else ".exe")))
PY
)
"$program/pwtool" inspect --json "$setup" > "$work/setup.json" || fail "pwtool inspect failed on $setup"
python3 - "$work/setup.json" <<'PY' || fail "the setup does not hold exactly the enabled rows"
import json, sys
d = json.load(open(sys.argv[1]))
files = [f["destination"] for f in d["files"]]
links = [r["fields"]["a0"] for r in d["records"] if r["keyword"] == "Shortcut"]
print("files:", files)
print("shortcuts:", links)
ok = True
def want(cond, what):
    global ok
    if not cond:
        print("wrong:", what); ok = False
want("#setuppath#\\one.txt" in files and "#setuppath#\\three.txt" in files, "the enabled new files are in the setup")
want(not any(f.endswith("\\two.txt") for f in files), "the disabled file and its copy are not")
want(files.count("#setuppath#\\one.txt") == 1, "each file once")
want(all(("#setuppath#\\" + n) in files for n in ("hellonotes.cmd", "hellonotes.ini", "welcome.txt")), "the example's files stay")
want(any(l.endswith("\\Notes Editor.lnk") for l in links), "the edited shortcut has its new name")
want(not any("Hello Notes.lnk" in l for l in links), "the old name is gone")
want(any(l.endswith("\\Read me.lnk") for l in links) and not any("Should not stay" in l for l in links), "the cancelled edit changed nothing")
sys.exit(0 if ok else 1)
PY
echo "passed: the setup holds exactly the enabled rows; screenshots in $shots"
